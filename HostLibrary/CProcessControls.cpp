// The library process's control list and the host's control calls on it.
#include <algorithm>
#include <cstring>

#include "HostABI/TokenServices.h"
#include "HostLibrary/CControlToken.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/ControlQueryAnswers.h"
#include "HostLibrary/CPluginControl.h"
#include "HostLibrary/CProcess.h"
#include "HostLibrary/FicSDSDispatchToken.h"
#include "Platform/HostServices.h"

namespace {
constexpr uint32_t c_noControlID = 0x4E4F4E45u;  // 'NONE'
} // namespace

int32_t CProcess::AddControl(CPluginControl* i_control)
{
    if (!i_control)
        return 0;
    // The list owns the control from here on. The answer is its host number, counted from 1: the
    // first control added answers 1, while a null control answers 0.
    m_controls.emplace_back(i_control);
    return int32_t(m_controls.size());
}

CPluginControl* CProcess::GetControl(int32_t i_number) const
{
    // Host numbers are one above the list index. With three controls, number 3 reads index 2,
    // while 0 and 4 answer null, so callers must expect null.
    if (i_number < 1 || i_number > int32_t(m_controls.size()))
        return nullptr;
    return m_controls[size_t(i_number - 1)].get();
}

int32_t CProcess::GetControlValue(int32_t i_number, int32_t* o_value)
{
    const CPluginControl* control = GetControl(i_number);
    // An unknown number writes 0 and still answers status 0, so the status does not tell whether
    // the control exists.
    if (o_value)
        *o_value = control ? control->GetValue() : 0;
    return 0;
}

int32_t CProcess::GetControlDefault(int32_t i_number, int32_t* o_value)
{
    const CPluginControl* control = GetControl(i_number);
    if (o_value)
        *o_value = control ? control->GetDefaultValue() : 0;
    return 0;
}

int32_t CProcess::SetControlDefault(int32_t i_number, int32_t i_value)
{
    if (CPluginControl* control = GetControl(i_number))
        control->SetDefaultValue(i_value);
    return 0;
}

int32_t CProcess::GetControlNumSteps(int32_t i_number, int32_t* o_steps)
{
    // The lookup may give null, which is passed on as it is; ControlQueryAnswers decides what an
    // unknown number answers. The other queries that forward to it work the same way.
    return ControlQueryAnswers::NumSteps(GetControl(i_number), o_steps);
}

int32_t CProcess::GetControlOptionByte(int32_t, int16_t* o_option)
{
    return ControlQueryAnswers::OptionByte(o_option);
}

int32_t CProcess::GetControlValueFromString(int32_t i_number, int32_t* o_value, const char* i_text)
{
    const CPluginControl* control = GetControl(i_number);
    // Unlike GetControlValue, an unknown number leaves the caller's value untouched.
    if (!control)
        return 0;
    const int32_t value = control->ConvertStringToValue(i_text);
    if (o_value)
        *o_value = value;
    return 0;
}

int32_t CProcess::IsValidControlChar(int32_t i_number, uint16_t i_char, uint8_t* o_valid)
{
    return ControlQueryAnswers::ValidChar(GetControl(i_number), i_char, o_valid);
}

int32_t CProcess::GetControlValueString(int32_t i_number, int32_t i_value, char* io_buffer, int32_t i_length)
{
    return ControlQueryAnswers::PascalValueString(GetControl(i_number), i_value, io_buffer, i_length);
}

int32_t CProcess::GetControlValueStringOfLength(int32_t i_number, int32_t i_value, char* o_buffer, int32_t i_length)
{
    return ControlQueryAnswers::ValueStringOfLength(GetControl(i_number), i_value, o_buffer, i_length);
}

int32_t CProcess::GetControlShortName(int32_t i_number, char* o_buffer)
{
    return ControlQueryAnswers::ShortName(GetControl(i_number), o_buffer);
}

int32_t CProcess::GetControlNameOfLength(int32_t i_number, char* o_buffer, int32_t i_length, uint32_t i_tag,
                                         int16_t* o_extra)
{
    return ControlQueryAnswers::NameOfLength(GetControl(i_number), o_buffer, i_length, i_tag, o_extra);
}

int32_t CProcess::GetControlHostFlag(int32_t i_number, int32_t* o_flag)
{
    return ControlQueryAnswers::HostFlag(GetControl(i_number), o_flag);
}

int32_t CProcess::IsControlContinuous(int32_t i_number, int32_t* o_continuous)
{
    return ControlQueryAnswers::Continuous(GetControl(i_number), o_continuous);
}

int32_t CProcess::IsControlAutomatable(int32_t i_number, int32_t* o_automatable)
{
    return ControlQueryAnswers::Automatable(GetControl(i_number), o_automatable);
}

int32_t CProcess::QueryControlFlag(int32_t i_number, int32_t* o_flag)
{
    return ControlQueryAnswers::ControlFlag(GetControl(i_number), o_flag);
}

int32_t CProcess::SetControlValue(int32_t i_number, int32_t i_value)
{
    // The value is stored before ApplyControlValue runs, so that step can read it back from the
    // control. The report below is made even for a number without a control, and its status is the
    // answer.
    if (CPluginControl* control = GetControl(i_number)) {
        control->SetValue(i_value);
        ApplyControlValue(i_number);
    }
    return ReportControlValueSet(i_number, i_value);
}

void CProcess::ApplyControlValue(int32_t) {}

int32_t CProcess::ControlValueChanged(int32_t, int32_t) { return 0; }

int32_t CProcess::UserEditControl(int32_t i_number, int32_t i_value)
{
    // With a token server the edit is only posted, between a touch and a release; the control's
    // stored value is not changed here. Without one, the value is set and the change announced
    // directly.
    if (HostHasTokenServer()) {
        TouchControl(i_number);
        const int32_t status = PostControlToken(SControlToken::c_userEdit, SControlToken::c_value, i_number, i_value);
        // The release comes before the status is returned, so the touch is balanced even when the
        // post failed.
        ReleaseControl(i_number);
        return status;
    }
    const int32_t status = SetControlValue(i_number, i_value);
    const int32_t changed = ControlValueChanged(i_number, i_value);
    // The status of setting the value wins; the one from ControlValueChanged counts only when the
    // first is 0.
    return status != 0 ? status : changed;
}

void CProcess::TouchControl(int32_t i_number)
{
    // A number without a control has nowhere to keep its touch, so it goes into a list with one
    // entry per touch. With three controls, touching number 9 twice adds two entries, and
    // GetTouchCount(9) answers 2.
    if (CPluginControl* control = GetControl(i_number))
        control->Touch();
    else
        m_untrackedTouches.push_back(i_number);
    if (HostHasTokenServer())
        PostControlToken(SControlToken::c_userEdit, SControlToken::c_touch, i_number, 0);
}

void CProcess::ReleaseControl(int32_t i_number)
{
    if (CPluginControl* control = GetControl(i_number)) {
        control->Release();
    } else {
        // Only one matching entry is removed, so two touches need two releases. A release with no
        // entry left changes nothing in the list.
        const auto found = std::find(m_untrackedTouches.begin(), m_untrackedTouches.end(), i_number);
        if (found != m_untrackedTouches.end())
            m_untrackedTouches.erase(found);
    }
    if (HostHasTokenServer())
        PostControlToken(SControlToken::c_userEdit, SControlToken::c_release, i_number, 0);
}

int32_t CProcess::GetTouchCount(int32_t i_number) const
{
    if (const CPluginControl* control = GetControl(i_number))
        return control->GetTouchCount();
    return int32_t(std::count(m_untrackedTouches.begin(), m_untrackedTouches.end(), i_number));
}

int32_t CProcess::ReportControlValueSet(int32_t i_number, int32_t i_value)
{
    int32_t status = 0;
    // Without a token server nothing is posted and the status stays 0, but the change is counted
    // either way.
    if (HostHasTokenServer())
        status = PostControlToken(SControlToken::c_currentValue, SControlToken::c_value, i_number, i_value);
    ++m_controlChanges;
    return status;
}

int32_t CProcess::FindControlNumber(uint32_t i_id)
{
    // The first control with the identifier wins if several share it. The answer is a host number,
    // so index 0 gives 1, and 0 is left free to mean not found.
    for (size_t i = 0; i < m_controls.size(); ++i)
        if (m_controls[i]->GetID() == i_id)
            return int32_t(i + 1);
    return 0;
}

uint32_t CProcess::TokenControlID(int32_t i_number)
{
    const CPluginControl* control = GetControl(i_number);
    // A number without a control is still given an identifier, 'NONE', so a token can be built for
    // it.
    return control ? control->GetID() : c_noControlID;
}

int32_t CProcess::PostControlToken(uint32_t i_kind, uint32_t i_selector, int32_t i_number, int32_t i_value)
{
    // The record names the control by its identifier, not its host number; DeliverHostTokens maps
    // identifiers back to numbers on the way in. A 16-bit status of 0xFFFF is answered as -1.
    SControlToken token;
    token.controlID = TokenControlID(i_number);
    token.kind = i_kind;
    token.selector = i_selector;
    token.value = i_value;
    const SControlToken::Bytes record = token.Encode();
    // The host's status is 16 bits wide; sign-extended it is the answer.
    return int32_t(int16_t(FicSDSDispatchToken(GetHostHandle(), record.data(), SControlToken::c_size)));
}

void CProcess::DeliverHostTokens()
{
    const auto take = zovud::FindHostService<ZvTakeTokenFn>(ZV_SERVICE_TAKE_TOKEN);
    if (!take)
        return;
    // A host that keeps handing records must not hold the idle forever.
    constexpr int c_maxTokensPerTick = 4096;
    uint8_t record[256];
    for (int i = 0; i < c_maxTokensPerTick; ++i) {
        // Each call fetches one record; a length of zero or less ends the delivery for this tick.
        const int32_t length = take(zovud::HostContext(), GetHostHandle(), record, int32_t(sizeof record));
        if (length <= 0)
            return;
        // The length is capped at the buffer's size, so a reported length of 300 is decoded as 256
        // and Decode is never told of more bytes than the buffer has.
        const auto token = SControlToken::Decode(record, std::min<int32_t>(length, int32_t(sizeof record)));
        // Records that do not decode, or are not current values, are dropped, but they still count
        // towards the limit per tick.
        if (!token || token->kind != SControlToken::c_currentValue || token->selector != SControlToken::c_value)
            continue;
        // This calls ControlValueChanged rather than SetControlValue, which would post a
        // current-value token of its own for each one received. An identifier that matches no
        // control gives 0 and is ignored.
        if (const int32_t number = FindControlNumber(token->controlID))
            ControlValueChanged(number, token->value);
    }
}
