#pragma once
// How the plug-in shell reaches the host: through the process adapter of its
// instance. Indices are the framework's 0-based control indices.
#include <cstdint>
#include <string>

class IEpMessage;

class IQPlugInAdapterInterface {
public:
    virtual ~IQPlugInAdapterInterface() = default;

    // Posts a new value of the control as the user's edit; it comes back
    // through the host's set-value call.
    virtual void PostControlValue(int32_t i_controlIndex, double i_value) = 0;
    virtual void PostControlStep(int32_t i_controlIndex, int32_t i_step) = 0;
    // Pushes the control's current value into the plug-in object now.
    virtual void PushControl(int32_t i_controlIndex) = 0;
    // Pushes the master bypass control, when there is one.
    virtual void PushBypassControl() = 0;
    virtual void RegisterPersistentLong(int32_t i_controlIndex, int32_t i_extra, const std::string& i_name) = 0;
    virtual void RegisterPersistentDouble(int32_t i_controlIndex, int32_t i_extra, const std::string& i_name) = 0;
    // Lets the host handle its pending events during a long operation.
    virtual void YieldToHost() = 0;
    virtual void SendMessageToUI(const IEpMessage& i_message) = 0;
};
