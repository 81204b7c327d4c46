#pragma once
// Four-character codes: the 32-bit identifiers that name manufacturers,
// products, types, controls, chunks, host queries and messages.
#include <cstdint>
#include <string>

#include "HostABI/PrintableText.h"

namespace zovud {

constexpr uint32_t FourCC(const char (&i_text)[5])
{
    return (uint32_t(uint8_t(i_text[0])) << 24) | (uint32_t(uint8_t(i_text[1])) << 16) |
           (uint32_t(uint8_t(i_text[2])) << 8) | uint32_t(uint8_t(i_text[3]));
}

inline std::string FourCCToString(uint32_t i_code)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[size_t(i)] = char((i_code >> (24 - 8 * i)) & 0xff);
    return text;
}

// The code as text fit for a message line: printable ASCII as it is, a
// backslash doubled, every other byte as \xHH, so an ID from a damaged
// file cannot put control bytes on a terminal.
inline std::string FourCCToPrintable(uint32_t i_code)
{
    return ToPrintable(FourCCToString(i_code));
}

} // namespace zovud
