#pragma once
// Text fit for a message line: printable ASCII as it is, a backslash
// doubled, every other byte as \xHH, so a name or a layout from a damaged
// file cannot break the line or put control bytes on a terminal.
#include <cstdint>
#include <string>
#include <string_view>

namespace zovud {

inline std::string ToPrintable(std::string_view i_text)
{
    static constexpr char c_hex[] = "0123456789abcdef";
    std::string text;
    for (const char c : i_text) {
        const auto byte = uint8_t(c);
        if (byte == '\\')
            text += "\\\\";
        else if (byte >= 0x20 && byte < 0x7f)
            text += char(byte);
        else {
            text += "\\x";
            text += c_hex[byte >> 4];
            text += c_hex[byte & 15];
        }
    }
    return text;
}

} // namespace zovud
