/*
 * Turns a control's name and values into bounded C text: GetValueString asks the kind's ValueText
 * for the string, and CopyText cuts it to fit the host's buffer.
 */
#include "HostLibrary/CPluginControl.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "HostLibrary/PlugInUtilities.h"

CPluginControl::CPluginControl(uint32_t i_id, std::string i_name, bool i_automatable)
    : m_id(i_id), m_name(std::move(i_name)), m_automatable(i_automatable)
{
}

void CPluginControl::GetNameOfLength(char* o_buffer, int32_t i_length, uint32_t) const
{
    ::GetNameOfLength(m_name.c_str(), o_buffer, i_length);
}

void CPluginControl::GetValueString(char* o_buffer, int32_t i_length, int32_t i_value) const
{
    CopyText(o_buffer, i_length, ValueText(i_value));
}

bool CPluginControl::IsKeyValid(uint16_t i_char) const
{
    return i_char >= 32 && i_char < 127;
}

void CPluginControl::CopyText(char* o_buffer, int32_t i_length, const std::string& i_text)
{
    if (!o_buffer || i_length < 0)
        return;
    // i_length leaves out the terminator, so the buffer needs i_length + 1 bytes: with length 4,
    // "250 ms" becomes "250 " plus NUL.
    const size_t length = std::min(i_text.size(), size_t(i_length));
    std::memcpy(o_buffer, i_text.data(), length);
    o_buffer[length] = '\0';
}
