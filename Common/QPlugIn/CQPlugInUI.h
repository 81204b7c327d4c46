#pragma once
// Base of every product's UI object, which builds the editor's view tree on
// its UI shell and reacts to control values, keys, idle ticks and messages
// from the plug-in object. Every hook does nothing.
#include <cstdint>

class IEpMessage;
class IQPlugInUIShellInterface;
struct QGfxCanvasEvent;

class CQPlugInUI {
public:
    CQPlugInUI() = default;
    CQPlugInUI(const CQPlugInUI&) = delete;
    CQPlugInUI& operator=(const CQPlugInUI&) = delete;
    virtual ~CQPlugInUI() = default;

    virtual void Idle(QGfxCanvasEvent& i_event);
    virtual void SetUIShell(IQPlugInUIShellInterface* i_shell);
    // Called with the event's handled flag set; clearing it reports the key
    // back to the host as unused.
    virtual void OnUnhandledKey(QGfxCanvasEvent& io_event);
    virtual void HandleMessage(const IEpMessage& i_message);
    virtual void OnControlUpdated(int32_t i_controlIndex, float i_value, int32_t i_step);

    IQPlugInUIShellInterface* GetUIShell() const { return m_uiShell; }

protected:
    IQPlugInUIShellInterface* m_uiShell = nullptr;
};
