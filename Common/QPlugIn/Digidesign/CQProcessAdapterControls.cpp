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
#include "HostLibrary/ControlQueryAnswers.h"

// Like the other queries here, this resolves the number through HostControl, which also covers the
// master bypass and gives null for a number without a control. The answer is the normalized host
// value, not the control's own units.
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
    // A number without a control is ignored, and the caller still gets 0.
    if (QPluginControl* control = HostControl(i_number))
        control->SetDefaultNormalized(i_value);
    return 0;
}

// The control goes on as it is, null included. ControlQueryAnswers supplies the neutral answers,
// so this query and those below need no null check of their own.
int32_t CQProcessAdapter::GetControlNumSteps(int32_t i_number, int32_t* o_steps)
{
    return ControlQueryAnswers::NumSteps(HostControl(i_number), o_steps);
}

// The answer is the same for every control, so the number is not looked at.
int32_t CQProcessAdapter::GetControlOptionByte(int32_t, int16_t* o_option)
{
    return ControlQueryAnswers::OptionByte(o_option);
}

int32_t CQProcessAdapter::GetControlValueFromString(int32_t i_number, int32_t* o_value, const char* i_text)
{
    const QPluginControl* control = HostControl(i_number);
    // An unknown number or a null text returns 0 and leaves o_value unwritten, so a caller cannot
    // tell this from success by the status. With a control and a text, the text is read even if
    // o_value is null, so unreadable text still throws.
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
    return ControlQueryAnswers::ValidChar(HostControl(i_number), i_char, o_valid);
}

int32_t CQProcessAdapter::GetControlValueString(int32_t i_number, int32_t i_value, char* io_buffer, int32_t i_length)
{
    return ControlQueryAnswers::PascalValueString(HostControl(i_number), i_value, io_buffer, i_length);
}

int32_t CQProcessAdapter::GetControlValueStringOfLength(int32_t i_number, int32_t i_value, char* o_buffer,
                                                        int32_t i_length)
{
    return ControlQueryAnswers::ValueStringOfLength(HostControl(i_number), i_value, o_buffer, i_length);
}

int32_t CQProcessAdapter::GetControlShortName(int32_t i_number, char* o_buffer)
{
    return ControlQueryAnswers::ShortName(HostControl(i_number), o_buffer);
}

int32_t CQProcessAdapter::GetControlNameOfLength(int32_t i_number, char* o_buffer, int32_t i_length, uint32_t i_tag,
                                                 int16_t* o_extra)
{
    return ControlQueryAnswers::NameOfLength(HostControl(i_number), o_buffer, i_length, i_tag, o_extra);
}

int32_t CQProcessAdapter::GetControlHostFlag(int32_t i_number, int32_t* o_flag)
{
    return ControlQueryAnswers::HostFlag(HostControl(i_number), o_flag);
}

int32_t CQProcessAdapter::IsControlContinuous(int32_t i_number, int32_t* o_continuous)
{
    return ControlQueryAnswers::Continuous(HostControl(i_number), o_continuous);
}

int32_t CQProcessAdapter::IsControlAutomatable(int32_t i_number, int32_t* o_automatable)
{
    return ControlQueryAnswers::Automatable(HostControl(i_number), o_automatable);
}

int32_t CQProcessAdapter::QueryControlFlag(int32_t i_number, int32_t* o_flag)
{
    return ControlQueryAnswers::ControlFlag(HostControl(i_number), o_flag);
}

// The host's path for a value that is already decided; values from the plug-in object start in
// PostPlugInValue or PostPlugInStep instead. Without a shell nothing is stored or pushed, but the
// change is still reported.
int32_t CQProcessAdapter::SetControlValue(int32_t i_number, int32_t i_value)
{
    if (m_plugInShell) {
        if (QPluginControl* control = HostControl(i_number))
            control->SetNormalized(i_value);
        // This takes no value and pushes whatever the control holds, so it must follow
        // SetNormalized or the plug-in object would get the previous value.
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

// Nothing reaches the algorithm from here: the value is only shown on the editor. The master
// bypass is left out because it has no framework index to show it under.
int32_t CQProcessAdapter::UpdateAlgorithmControl(int32_t i_number, int32_t i_value)
{
    if (!m_uiShell || IsMasterBypassNumber(i_number))
        return 0;
    // Two steps is the fallback should the query leave the output unwritten.
    int32_t steps = 2;
    GetControlNumSteps(i_number, &steps);
    // With 5 steps the host value is scaled to 0 to 4. The floor of 1 turns a count of zero into
    // the range 0 to 0 instead of one ending at -1.
    const int32_t step = NormalizedToDiscrete(i_value, 0, std::max(steps, 1) - 1);
    const double normalized = NormalizedToLinear(i_value, 0.0, 1.0);
    // The editor gets both the 0 to 1 position and the step, so the control's kind need not be
    // known here.
    m_uiShell->ShowControlValue(IndexOfNumber(i_number), float(normalized), step);
    return 0;
}

void CQProcessAdapter::PushAllControls()
{
    const int32_t count = NumHostControls();
    // Host numbers start at 1 and the count is included, so the master bypass is pushed too when
    // one is set.
    for (int32_t number = 1; number <= count; ++number)
        ApplyControlValue(number);
}

// i_value is in the control's own units. It is not stored here but converted and handed on as a
// user edit. A bad number, or a control that is not continuous, drops the value silently.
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
        // The bypass is not among the shell's indexed controls, so it is fetched by its own call.
        // The cast gives null if it is absent or not discrete, and the step is then dropped below.
        control = dynamic_cast<const QPluginControl_Discrete*>(m_plugInShell->GetBypassControl());
    } else {
        const int32_t index = IndexOfNumber(i_number);
        if (index >= 0 && index < m_plugInShell->GetNumControls())
            control = m_plugInShell->GetDiscreteControl(index);
    }
    if (!control)
        return;
    // The number passed on is still the host's, so the bypass and ordinary controls leave by the
    // same route.
    UserEditControl(i_number, control->ValueToNormalized(i_step));
}
