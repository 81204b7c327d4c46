#pragma once
// What the UI shell's control bindings call on the editor's host side (the
// view adapter): touching, setting, releasing, resetting and describing the
// host's controls, messages to the plug-in object and window resizing. Every
// index is a framework control index (0-based); the implementation turns it
// into the host's number.
#include <cstdint>
#include <string>

class IEpMessage;

class IQPlugUIAdapterInterface {
public:
    virtual ~IQPlugUIAdapterInterface() = default;

    // Whether views bound to the index may reach the control at all.
    virtual bool AcceptControl(int32_t i_index) = 0;
    virtual void Reserved1() {}
    virtual int32_t GetNumSteps(int32_t i_index) = 0;
    virtual void TouchControl(int32_t i_index) = 0;
    // Replaces io_text by the control's current text (at most i_maxLength
    // characters) when the host has one; leaves it as it was otherwise.
    virtual void GetValueString(int32_t i_index, std::string& io_text, int32_t i_maxLength) = 0;
    virtual void SetValueFromText(int32_t i_index, const std::string& i_text) = 0;
    virtual void ResetToDefault(int32_t i_index) = 0;
    virtual bool IsValidChar(int32_t i_index, uint16_t i_char) = 0;
    virtual int32_t GetDiscreteStep(int32_t i_index) = 0;
    virtual void SetDiscreteStep(int32_t i_index, int32_t i_step) = 0;
    // A view value in 0..1.
    virtual void SetNormalized(int32_t i_index, float i_value) = 0;
    virtual void ReleaseControl(int32_t i_index) = 0;
    virtual void SendMessageToPlugIn(const IEpMessage& i_message) = 0;
    virtual void RequestWindowResize(int32_t i_width, int32_t i_height) = 0;
};
