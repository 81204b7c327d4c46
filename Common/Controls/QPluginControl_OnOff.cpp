/*
 * Stores the two step names and converts between text and the normalized value, matching typed
 * text against the same stored names that are displayed.
 */
#include "Common/Controls/QPluginControl_OnOff.h"

#include "Common/Controls/ControlConversions.h"

#include <cstring>
#include <strings.h>

QPluginControl_OnOff::QPluginControl_OnOff(uint32_t i_id, const char* i_name, int32_t i_default, bool i_automatable,
                                           const char* i_onText, const char* i_offText)
    : QPluginControl_Discrete(i_id, i_name, 0, 1, i_default, i_automatable)
{
    // The texts count only as a pair: one given without the other is dropped, and both defaults
    // are used.
    const bool given = i_onText != nullptr && i_offText != nullptr;
    CopyText(m_onText, int32_t(sizeof(m_onText)) - 1, given ? i_onText : "On");
    CopyText(m_offText, int32_t(sizeof(m_offText)) - 1, given ? i_offText : "Off");
}

int32_t QPluginControl_OnOff::ValueFromString(const char* i_text) const
{
    const char* text = i_text ? i_text : "";
    // The on text is tried first, so it wins if both names are equal ignoring case.
    if (strcasecmp(text, m_onText) == 0)
        return DiscreteToNormalized(1, m_min, m_max);
    if (strcasecmp(text, m_offText) == 0)
        return DiscreteToNormalized(0, m_min, m_max);
    return NumberFromString(text);
}

bool QPluginControl_OnOff::IsKeyValid(uint16_t i_char) const
{
    return i_char == 'n' || i_char == 'o' || i_char == 'O' || IsDiscreteKey(i_char);
}

void QPluginControl_OnOff::GetValueString(char* o_buffer, int32_t i_length, int32_t i_normalized) const
{
    if (o_buffer == nullptr || i_length < 0)
        return;
    const bool on = NormalizedToValue(i_normalized) == 1;
    // Cut to one character, On and Off would both read O, so a digit keeps the states apart.
    if (i_length < 2)
        CopyText(o_buffer, i_length, on ? "1" : "0");
    else
        CopyText(o_buffer, i_length, on ? m_onText : m_offText);
}
