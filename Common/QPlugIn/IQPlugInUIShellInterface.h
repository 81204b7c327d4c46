#pragma once
// What a product's UI object calls on its UI shell. The editor operations
// (canvas size, binding views and meter views, messages to the plug-in
// object) join this interface with the canvas.
class IQPlugInUIShellInterface {
public:
    virtual ~IQPlugInUIShellInterface() = default;
};
