// The process adapter's controls and meters with the host: the host's
// control queries, set values and their push into the plug-in object, values
// from the plug-in object back through the host, and the editor's display.
#include <algorithm>
#include <cstring>

#include "Common/Controls/ControlConversions.h"
#include "Common/Controls/QPluginControl.h"
#include "Common/Controls/QPluginControl_Continuous.h"
#include "Common/Controls/QPluginControl_Discrete.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"
#include "HostLibrary/CDAEError.h"

namespace {
constexpr int32_t c_shortNameLength = 31;
constexpr uint32_t c_shortNameTag = 0x5063544Cu;  // 'PcTL'
} // namespace

int32_t CQProcessAdapter::GetControlValue(int32_t i_number, int32_t* o_value)
{
    const QPluginControl* control = HostControl(i_number);
    if (o_value)
        *o_value = control ? control->GetNormalized() : 0;
    return 0;
}

int32_t CQProcessAdapter::GetControlDefault(int32_t i_number, int32_t* o_value)
{
    const QPluginControl* control = HostControl(i_number);
    if (o_value)
        *o_value = control ? control->GetDefaultNormalized() : 0;
    return 0;
}

int32_t CQProcessAdapter::SetControlDefault(int32_t i_number, int32_t i_value)
{
    if (QPluginControl* control = HostControl(i_number))
        control->SetDefaultNormalized(i_value);
    return 0;
}

int32_t CQProcessAdapter::GetControlNumSteps(int32_t i_number, int32_t* o_steps)
{
    const QPluginControl* control = HostControl(i_number);
    if (o_steps)
        *o_steps = control ? control->GetNumSteps() : 2;
    return 0;
}

int32_t CQProcessAdapter::GetControlOptionByte(int32_t, int16_t* o_option)
{
    if (o_option)
        *o_option = 0;
    return 0;
}

int32_t CQProcessAdapter::GetControlValueFromString(int32_t i_number, int32_t* o_value, const char* i_text)
{
    const QPluginControl* control = HostControl(i_number);
    if (!control || !i_text)
        return 0;
    // A text the control cannot read throws -7401; the output stays as it was.
    const int32_t value = control->ValueFromString(i_text);
    if (o_value)
        *o_value = value;
    return 0;
}

int32_t CQProcessAdapter::IsValidControlChar(int32_t i_number, uint16_t i_char, uint8_t* o_valid)
{
    const QPluginControl* control = HostControl(i_number);
    if (o_valid)
        *o_valid = control && control->IsKeyValid(i_char) ? 1 : 0;
    return 0;
}

int32_t CQProcessAdapter::GetControlValueString(int32_t i_number, int32_t i_value, char* io_buffer, int32_t i_length)
{
    const QPluginControl* control = HostControl(i_number);
    if (!control || !io_buffer || i_length < 0)
        return 0;
    // The length prefix is one byte.
    const int32_t length = std::min(i_length, 255);
    control->GetValueString(io_buffer, length, i_value);
    const size_t text = std::strlen(io_buffer);
    std::memmove(io_buffer + 1, io_buffer, text);
    io_buffer[0] = char(uint8_t(text));
    return 0;
}

int32_t CQProcessAdapter::GetControlValueStringOfLength(int32_t i_number, int32_t i_value, char* o_buffer,
                                                        int32_t i_length)
{
    const QPluginControl* control = HostControl(i_number);
    if (!control || !o_buffer || i_length < 0)
        return 0;
    control->GetValueString(o_buffer, i_length >= 100 ? i_length - 100 : i_length, i_value);
    return 0;
}

int32_t CQProcessAdapter::GetControlShortName(int32_t i_number, char* o_buffer)
{
    if (!o_buffer)
        return 0;
    o_buffer[0] = '\0';
    if (const QPluginControl* control = HostControl(i_number))
        control->GetNameOfLength(o_buffer, c_shortNameLength, c_shortNameTag);
    return 0;
}

int32_t CQProcessAdapter::GetControlNameOfLength(int32_t i_number, char* o_buffer, int32_t i_length, uint32_t i_tag,
                                                 int16_t* o_extra)
{
    if (o_extra)
        *o_extra = 0;
    if (!o_buffer || i_length < 0)
        return 0;
    o_buffer[0] = '\0';
    if (const QPluginControl* control = HostControl(i_number))
        control->GetNameOfLength(o_buffer, i_length, i_tag);
    return 0;
}

int32_t CQProcessAdapter::GetControlHostFlag(int32_t i_number, int32_t* o_flag)
{
    const QPluginControl* control = HostControl(i_number);
    if (o_flag)
        *o_flag = control ? control->GetHostFlag() : 0;
    return 0;
}

int32_t CQProcessAdapter::IsControlContinuous(int32_t i_number, int32_t* o_continuous)
{
    const QPluginControl* control = HostControl(i_number);
    if (o_continuous)
        *o_continuous = control ? control->IsContinuous() : 1;
    return 0;
}

int32_t CQProcessAdapter::QueryControlFlag(int32_t i_number, int32_t* o_flag)
{
    const QPluginControl* control = HostControl(i_number);
    if (o_flag)
        *o_flag = control ? control->QueryControlFlag() : 0;
    return 0;
}

int32_t CQProcessAdapter::SetControlValue(int32_t i_number, int32_t i_value)
{
    if (m_plugInShell) {
        if (QPluginControl* control = HostControl(i_number))
            control->SetNormalized(i_value);
        ApplyControlValue(i_number);
    }
    // The 'CURV' token when the host's token server is there; the change is
    // counted either way.
    return ReportControlValueSet(i_number, i_value);
}

int32_t CQProcessAdapter::ControlValueChanged(int32_t i_number, int32_t i_value)
{
    return UpdateAlgorithmControl(i_number, i_value);
}

int32_t CQProcessAdapter::UpdateAlgorithmControl(int32_t i_number, int32_t i_value)
{
    if (!m_uiShell || IsMasterBypassNumber(i_number))
        return 0;
    int32_t steps = 2;
    GetControlNumSteps(i_number, &steps);
    const int32_t step = NormalizedToDiscrete(i_value, 0, std::max(steps, 1) - 1);
    const double normalized = NormalizedToLinear(i_value, 0.0, 1.0);
    m_uiShell->ShowControlValue(IndexOfNumber(i_number), float(normalized), step);
    return 0;
}

void CQProcessAdapter::PushAllControls()
{
    const int32_t count = NumHostControls();
    for (int32_t number = 1; number <= count; ++number)
        ApplyControlValue(number);
}

void CQProcessAdapter::PostPlugInValue(int32_t i_number, double i_value)
{
    if (!m_plugInShell)
        return;
    const int32_t index = IndexOfNumber(i_number);
    if (index < 0 || index >= m_plugInShell->GetNumControls())
        return;
    const QPluginControl_Continuous* control = m_plugInShell->GetContinuousControl(index);
    if (!control)
        return;
    UserEditControl(i_number, control->ValueToNormalized(i_value));
}

void CQProcessAdapter::PostPlugInStep(int32_t i_number, int32_t i_step)
{
    if (!m_plugInShell)
        return;
    const QPluginControl_Discrete* control = nullptr;
    if (IsMasterBypassNumber(i_number)) {
        control = dynamic_cast<const QPluginControl_Discrete*>(m_plugInShell->GetBypassControl());
    } else {
        const int32_t index = IndexOfNumber(i_number);
        if (index >= 0 && index < m_plugInShell->GetNumControls())
            control = m_plugInShell->GetDiscreteControl(index);
    }
    if (!control)
        return;
    UserEditControl(i_number, control->ValueToNormalized(i_step));
}
