/*
 * Plays the host for editor code: a test fills the public set and maps, lets the code call the
 * interface, then reads the log and the stored messages. Queries for step counts, current steps
 * and valid characters are answered without a log entry. Setting a step is logged but does not
 * change the current step, which stays as the test put it.
 */
#pragma once
// A UI-to-host side that writes every call into a log ("touch 0",
// "normalized 0=0.25", ...) and answers steps and current steps from maps.
#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/IQPlugUIAdapterInterface.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qplugin_test {

class CRecordingUIAdapter : public IQPlugUIAdapterInterface {
public:
    explicit CRecordingUIAdapter(std::vector<std::string>& io_log) : m_log(io_log) {}

    bool AcceptControl(int32_t i_index) override
    {
        // Logged before the answer, so refused attempts show up as well.
        m_log.push_back("accept " + std::to_string(i_index));
        return !refused.count(i_index);
    }
    // operator[] adds a missing key with value 0, so a control the test did not set up reports 0
    // steps.
    int32_t GetNumSteps(int32_t i_index) override { return steps[i_index]; }
    void TouchControl(int32_t i_index) override { m_log.push_back("touch " + std::to_string(i_index)); }
    void GetValueString(int32_t i_index, std::string& io_text, int32_t i_length) override
    {
        m_log.push_back("text? " + std::to_string(i_index) + " " + std::to_string(i_length));
        io_text = "12.5";
    }
    void SetValueFromText(int32_t i_index, const std::string& i_text) override
    {
        m_log.push_back("from text " + std::to_string(i_index) + " " + i_text);
    }
    void ResetToDefault(int32_t i_index) override { m_log.push_back("default " + std::to_string(i_index)); }
    // Digits pass for any index: '7' is accepted, '.' and '-' are not.
    bool IsValidChar(int32_t, uint16_t i_char) override { return i_char >= '0' && i_char <= '9'; }
    int32_t GetDiscreteStep(int32_t i_index) override { return current[i_index]; }
    void SetDiscreteStep(int32_t i_index, int32_t i_step) override
    {
        m_log.push_back("step " + std::to_string(i_index) + "=" + std::to_string(i_step));
    }
    void SetNormalized(int32_t i_index, float i_value) override
    {
        char text[64];
        // Three decimals are printed, so 0.25 for control 0 is logged as "normalized 0=0.250".
        // Longer text is cut to fit the buffer.
        std::snprintf(text, sizeof text, "normalized %d=%.3f", int(i_index), double(i_value));
        m_log.push_back(text);
    }
    void ReleaseControl(int32_t i_index) override { m_log.push_back("release " + std::to_string(i_index)); }
    void SendMessageToPlugIn(const IEpMessage& i_message) override
    {
        // The argument is a reference that may end with the call, so a separate message object is
        // built from it and kept for later checks.
        EpMessage<4096> message(i_message);
        messages.push_back(message);
        m_log.push_back("message");
    }
    void RequestWindowResize(int32_t i_width, int32_t i_height) override
    {
        m_log.push_back("resize " + std::to_string(i_width) + "x" + std::to_string(i_height));
    }

    std::set<int32_t> refused;
    std::map<int32_t, int32_t> steps;
    std::map<int32_t, int32_t> current;
    std::vector<EpMessage<4096>> messages;

private:
    std::vector<std::string>& m_log;
};

} // namespace qplugin_test
