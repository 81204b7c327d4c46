/*
 * Widens a byte string into a zero-terminated array that the object owns.
 */
#include "Common/XPlatform/CUnicode.h"

CUnicode::CUnicode(const std::string& i_text)
    : m_units(new uint32_t[i_text.size() + 1]), m_length(uint32_t(i_text.size()))
{
    // Byte 0xE9 is -23 as a signed char and becomes 0xFFFFFFE9.
    for (uint32_t i = 0; i < m_length; ++i)
        m_units[i] = uint32_t(int32_t(static_cast<signed char>(i_text[i])));
    m_units[m_length] = 0;
}

CUnicode::~CUnicode() = default;
