/*
 * Maps an integer range onto the host's positions, with the current value kept as a position and
 * m_default as a plain step. Typed text goes through ReadWholeNumber and NumberFromString to a
 * clamped position; display goes back through NormalizedToValue.
 */
#include "Common/Controls/QPluginControl_Discrete.h"

#include "Common/Controls/ControlConversions.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/PlugInUtilities.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

QPluginControl_Discrete::QPluginControl_Discrete(uint32_t i_id, const char* i_name, int32_t i_min, int32_t i_max,
                                                 int32_t i_default, bool i_automatable)
    : m_id(i_id), m_name(i_name ? i_name : ""), m_min(i_min), m_max(i_max), m_default(i_default),
      m_automatable(i_automatable)
{
    // The control starts at its default. A default outside the range is clamped in the position,
    // while m_default keeps the given number.
    SetNormalized(DiscreteToNormalized(m_default, m_min, m_max));
}

int32_t QPluginControl_Discrete::GetDefaultNormalized() const
{
    return DiscreteToNormalized(m_default, m_min, m_max);
}

void QPluginControl_Discrete::SetDefaultNormalized(int32_t i_normalized)
{
    m_default = NormalizedToDiscrete(i_normalized, m_min, m_max);
}

int32_t QPluginControl_Discrete::GetNumSteps() const
{
    // Counted in 64 bits, because the full int32 range has 4294967296 steps; the result then
    // saturates.
    const int64_t steps = int64_t(m_max) - int64_t(m_min) + 1;
    return steps > INT32_MAX ? INT32_MAX : int32_t(steps);
}

int32_t QPluginControl_Discrete::ValueToNormalized(int32_t i_value) const
{
    return DiscreteToNormalized(i_value, m_min, m_max);
}

int32_t QPluginControl_Discrete::NormalizedToValue(int32_t i_normalized) const
{
    return NormalizedToDiscrete(i_normalized, m_min, m_max);
}

bool QPluginControl_Discrete::ReadWholeNumber(const char* i_text, int32_t& o_value)
{
    if (i_text == nullptr)
        return false;
    const char* p = i_text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* digits = p;
    if (*digits == '+' || *digits == '-')
        ++digits;
    // strtoll gives 0 for text without digits, so "+" or ".5" must be refused before it.
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(p, &end, 10);
    const char* rest = end;
    // The fraction is skipped, not rounded: "12.7" gives 12. Anything but blanks after it fails,
    // so "12k" is refused.
    if (*rest == '.') {
        ++rest;
        while (std::isdigit(static_cast<unsigned char>(*rest)))
            ++rest;
    }
    while (std::isspace(static_cast<unsigned char>(*rest)))
        ++rest;
    if (*rest != '\0')
        return false;
    // strtoll itself saturates at the long long limits, so very long input still ends at INT32_MAX
    // or INT32_MIN.
    o_value = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
    return true;
}

int32_t QPluginControl_Discrete::NumberFromString(const char* i_text) const
{
    int32_t value = 0;
    if (!ReadWholeNumber(i_text, value))
        throw CDAEError(HostErr::kBadParam);
    return DiscreteToNormalized(value, m_min, m_max);
}

int32_t QPluginControl_Discrete::ValueFromString(const char* i_text) const
{
    return NumberFromString(i_text);
}

// Screens single keys, not their order: "1-2" passes key by key and ReadWholeNumber then refuses
// it.
bool QPluginControl_Discrete::IsDiscreteKey(uint16_t i_char)
{
    return (i_char >= '0' && i_char <= '9') || i_char == '.' || i_char == '+' || i_char == '-' ||
           i_char == '|' || i_char == ':' || i_char == c_keyLeftArrow || i_char == c_keyRightArrow ||
           i_char == c_keyBackspace;
}

bool QPluginControl_Discrete::IsKeyValid(uint16_t i_char) const
{
    return IsDiscreteKey(i_char);
}

void QPluginControl_Discrete::GetNameOfLength(char* o_buffer, int32_t i_length, uint32_t) const
{
    ::GetNameOfLength(m_name.c_str(), o_buffer, i_length);
}

void QPluginControl_Discrete::GetValueString(char* o_buffer, int32_t i_length, int32_t i_normalized) const
{
    if (o_buffer == nullptr || i_length < 0)
        return;
    const std::string text = std::to_string(NormalizedToValue(i_normalized));
    // A cut number would show another value: 1234 in 3 characters becomes "*", not "123".
    CopyText(o_buffer, i_length, text.size() > size_t(i_length) ? "*" : text.c_str());
}
