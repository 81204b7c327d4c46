/*
 * Gives access to a host library process by control number. Each numeric query passes a local
 * variable for the result and returns it only when the library reports 0, so a failed query reads
 * as 0, and the text and character queries report failure as false. Touch, release, edit, idle and
 * yield are passed on without looking at any result.
 */
#include "Common/QPlugIn/Digidesign/CQDigiProcessControls.h"

#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectProcess.h"
#include "Platform/EditorEvents.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// Lengths of 100 and more ask the library for length - 100 characters.
constexpr int32_t c_maxTextLength = 99;
} // namespace

int32_t CQDigiProcessControls::GetNumControls()
{
    int16_t count = 0;
    return m_process.GetNumControls(&count) == 0 ? count : 0;
}

int32_t CQDigiProcessControls::GetNumSteps(int32_t i_number)
{
    int32_t steps = 0;
    return m_process.GetControlNumSteps(i_number, &steps) == 0 ? steps : 0;
}

int32_t CQDigiProcessControls::GetValue(int32_t i_number)
{
    int32_t value = 0;
    return m_process.GetControlValue(i_number, &value) == 0 ? value : 0;
}

int32_t CQDigiProcessControls::GetDefault(int32_t i_number)
{
    int32_t value = 0;
    return m_process.GetControlDefault(i_number, &value) == 0 ? value : 0;
}

bool CQDigiProcessControls::GetValueText(int32_t i_number, int32_t i_value, int32_t i_maxLength,
                                         std::string& o_text)
{
    // A request for 150 characters becomes 99 and a negative one 0; the buffer holds one more for
    // the terminator.
    const int32_t length = std::clamp(i_maxLength, 0, c_maxTextLength);
    std::vector<char> buffer(size_t(length) + 1, '\0');
    if (m_process.GetControlValueStringOfLength(i_number, i_value, buffer.data(), length) != 0)
        return false;
    // The last byte is set again after the call, so the copy below ends inside the buffer whatever
    // the library wrote in that byte.
    buffer.back() = '\0';
    o_text = buffer.data();
    return true;
}

bool CQDigiProcessControls::GetValueFromText(int32_t i_number, const std::string& i_text, int32_t& o_value)
{
    // A CDAEError thrown for the text is reported as false, just like an error code, and o_value
    // is written only on success.
    try {
        int32_t value = 0;
        if (m_process.GetControlValueFromString(i_number, &value, i_text.c_str()) != 0)
            return false;
        o_value = value;
        return true;
    } catch (const CDAEError&) {
        return false;
    }
}

bool CQDigiProcessControls::IsValidChar(int32_t i_number, uint16_t i_char)
{
    uint8_t valid = 0;
    return m_process.IsValidControlChar(i_number, i_char, &valid) == 0 && valid != 0;
}

void CQDigiProcessControls::TouchControl(int32_t i_number)
{
    m_process.TouchControl(i_number);
}

void CQDigiProcessControls::ReleaseControl(int32_t i_number)
{
    m_process.ReleaseControl(i_number);
}

void CQDigiProcessControls::UserEdit(int32_t i_number, int32_t i_value)
{
    m_process.UserEditControl(i_number, i_value);
}

void CQDigiProcessControls::Idle()
{
    m_process.CallIdle(zovud::TickCount());
}

void CQDigiProcessControls::YieldToHost()
{
    m_process.YieldToGroup();
}

uint32_t CQDigiProcessControls::GetTokenIdentifier()
{
    // The host names an instance by its handle; tokens carry its low word.
    return uint32_t(reinterpret_cast<uintptr_t>(GetHostHandle()));
}

const void* CQDigiProcessControls::GetHostHandle()
{
    return m_process.GetHostHandle();
}

bool CQDigiProcessControls::DeliverMessageToPlugIn(const IEpMessage& i_message)
{
    // Messages are handled by CQProcessAdapter and not through the library's process calls, so a
    // process of another type gives false and the message goes nowhere.
    auto* adapter = dynamic_cast<CQProcessAdapter*>(&m_process);
    if (!adapter)
        return false;
    adapter->DeliverMessageToPlugIn(i_message);
    return true;
}
