#pragma once
// The host process as the view adapter reaches it: the instance's controls
// by 1-based host number (count, steps, current and default values, texts,
// typed characters), touch / user edit / release, the host's idle and event
// yield, the token identifier, and messages to the plug-in object. The view
// adapter keeps one for the instance's process once the window's port is
// attached; tests hand it their own.
#include <cstdint>
#include <string>

class IEpMessage;

class IQDigiHostControls {
public:
    virtual ~IQDigiHostControls() = default;

    virtual int32_t GetNumControls() = 0;
    virtual int32_t GetNumSteps(int32_t i_number) = 0;
    virtual int32_t GetValue(int32_t i_number) = 0;
    virtual int32_t GetDefault(int32_t i_number) = 0;
    // The text of a value in at most i_maxLength characters; false when the
    // host has none.
    virtual bool GetValueText(int32_t i_number, int32_t i_value, int32_t i_maxLength, std::string& o_text) = 0;
    // The value a typed text stands for; false when the text does not parse.
    virtual bool GetValueFromText(int32_t i_number, const std::string& i_text, int32_t& o_value) = 0;
    virtual bool IsValidChar(int32_t i_number, uint16_t i_char) = 0;
    virtual void TouchControl(int32_t i_number) = 0;
    virtual void ReleaseControl(int32_t i_number) = 0;
    // A value the user chose: the host sets it (and automation records it).
    virtual void UserEdit(int32_t i_number, int32_t i_value) = 0;
    // The host's idle work of the instance, and its pending events.
    virtual void Idle() = 0;
    virtual void YieldToHost() = 0;
    // How the host names the instance in tokens, and its handle.
    virtual uint32_t GetTokenIdentifier() = 0;
    virtual const void* GetHostHandle() = 0;
    // False when the process is not a framework process.
    virtual bool DeliverMessageToPlugIn(const IEpMessage& i_message) = 0;
};
