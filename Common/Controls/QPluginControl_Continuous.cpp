/*
 * Holds the range, unit and prefix rows of a double-valued control and leaves the taper to two
 * virtual conversions. Display goes from the position through NormalizedToValue to ValueToText;
 * typing goes through TextToValue to ValueToNormalized.
 */
#include "Common/Controls/QPluginControl_Continuous.h"

#include "HostLibrary/PlugInUtilities.h"

#include <cstring>

// The stored position stays at its initial minimum: the conversions are still pure virtual here,
// so a taper class sets it, as QPluginControl_Linear does. The caller's last row is included, so
// m_tableEnd points one past it.
QPluginControl_Continuous::QPluginControl_Continuous(uint32_t i_id, const char* i_name, double i_min, double i_max,
                                                     double i_default, bool i_automatable,
                                                     const SIPrefixEntry* i_firstRow,
                                                     const SIPrefixEntry* i_lastRow)
    : m_id(i_id),
      m_name(i_name ? i_name : ""),
      m_min(i_min),
      m_max(i_max),
      m_default(i_default),
      m_automatable(i_automatable),
      m_tableFirst(i_firstRow && i_lastRow ? i_firstRow : nullptr),
      m_tableEnd(i_firstRow && i_lastRow ? i_lastRow + 1 : nullptr)
{
}

int32_t QPluginControl_Continuous::GetDefaultNormalized() const
{
    return ValueToNormalized(m_default);
}

void QPluginControl_Continuous::SetDefaultNormalized(int32_t i_normalized)
{
    m_default = NormalizedToValue(i_normalized);
}

double QPluginControl_Continuous::ReadText(const char* i_text, const std::string& i_defaultWord) const
{
    return TextToValue(i_text ? i_text : "", m_unit, m_tableFirst, m_tableEnd, i_defaultWord);
}

int32_t QPluginControl_Continuous::ValueFromString(const char* i_text) const
{
    return ValueToNormalized(ReadText(i_text, std::string()));
}

bool QPluginControl_Continuous::IsKeyValid(uint16_t i_char) const
{
    if ((i_char >= '0' && i_char <= '9') || i_char == '.' || i_char == '-' || i_char == '+' ||
        i_char == c_keyLeftArrow || i_char == c_keyRightArrow || i_char == c_keyBackspace)
        return true;
    // The cast below would fold a wide code onto one byte: 0x16B would pass as 0x6B, 'k'.
    if (i_char > 0xFF)
        return false;
    const char c = char(i_char);
    if (m_unit.find(c) != std::string::npos)
        return true;
    if (m_tableFirst != nullptr) {
        for (const SIPrefixEntry* row = m_tableFirst; row < m_tableEnd; ++row) {
            // strchr also finds the terminating zero, so code 0 needs its own test.
            if (std::strchr(row->m_prefix, c) != nullptr && c != '\0')
                return true;
        }
    }
    return false;
}

void QPluginControl_Continuous::GetNameOfLength(char* o_buffer, int32_t i_length, uint32_t) const
{
    ::GetNameOfLength(m_name.c_str(), o_buffer, i_length);
}

void QPluginControl_Continuous::GetValueString(char* o_buffer, int32_t i_length, int32_t i_normalized) const
{
    // A negative length would turn into a huge width in the uint32_t cast below.
    if (o_buffer == nullptr || i_length < 0)
        return;
    const std::string text = ValueToText(NormalizedToValue(i_normalized), m_precision, m_unit, uint32_t(i_length),
                                         m_tableFirst, m_tableEnd, !m_unit.empty());
    CopyText(o_buffer, i_length, text.c_str());
}
