/*
 * Presents a list of strings as a discrete control whose step is the item's index. Typed text is
 * compared with the item names first and read as a number second; display fits the chosen item
 * into the width.
 */
#include "Common/Controls/QPluginControl_List.h"

#include "Common/Controls/ControlConversions.h"
#include "HostLibrary/PlugInUtilities.h"

#include <cctype>
#include <cstring>

namespace {
// Longest typed text compared with the items.
constexpr size_t c_maxCompare = 255;

int32_t LastIndex(const std::vector<std::string>& i_items)
{
    // An empty list gives -1, hence the range 0..-1.
    return i_items.size() > size_t(INT32_MAX) ? INT32_MAX : int32_t(i_items.size()) - 1;
}

bool EqualIgnoringCase(const char* i_a, const char* i_b)
{
    for (; *i_a != '\0' && *i_b != '\0'; ++i_a, ++i_b) {
        if (std::toupper(static_cast<unsigned char>(*i_a)) != std::toupper(static_cast<unsigned char>(*i_b)))
            return false;
    }
    return *i_a == '\0' && *i_b == '\0';
}
} // namespace

QPluginControl_List::QPluginControl_List(uint32_t i_id, const char* i_name, const std::vector<std::string>& i_items,
                                         int32_t i_defaultIndex, bool i_automatable)
    : QPluginControl_Discrete(i_id, i_name, 0, LastIndex(i_items), i_defaultIndex, i_automatable), m_items(i_items)
{
}

int32_t QPluginControl_List::ValueFromString(const char* i_text) const
{
    const char* text = i_text ? i_text : "";
    const size_t length = std::strlen(text);
    if (length <= c_maxCompare) {
        char fitted[c_maxCompare + 1];
        // Each item is fitted to the typed length, so the shortened form of a name can match. The
        // first match wins, and an item named "2" is preferred to step number 2.
        for (int32_t i = m_min; i <= m_max; ++i) {
            ::GetNameOfLength(m_items[size_t(i)].c_str(), fitted, int32_t(length));
            if (EqualIgnoringCase(fitted, text))
                return DiscreteToNormalized(i, m_min, m_max);
        }
    }
    return NumberFromString(text);
}

bool QPluginControl_List::IsKeyValid(uint16_t i_char) const
{
    // Item names may hold other characters than digits, so the base class's number keys do not
    // limit typing here.
    return i_char != c_keyUpArrow && i_char != c_keyDownArrow;
}

void QPluginControl_List::GetValueString(char* o_buffer, int32_t i_length, int32_t i_normalized) const
{
    if (o_buffer == nullptr || i_length < 0)
        return;
    const int32_t index = NormalizedToValue(i_normalized);
    // Position INT32_MIN of an empty list still gives index 0.
    if (index < 0 || size_t(index) >= m_items.size()) {
        CopyText(o_buffer, i_length, "");
        return;
    }
    ::GetNameOfLength(m_items[size_t(index)].c_str(), o_buffer, i_length);
}
