/*
 * Escapes text for JSON one byte at a time, so UTF-8 sequences pass through unchanged.
 */
#include "HostTool/JsonWriter.h"

#include <cstdio>

namespace hosttool {

std::string JsonString(const std::string& i_text)
{
    std::string out = "\"";
    for (const char ch : i_text) {
        // Where plain char is signed, bytes from 0x80 up would be negative, pass the test below
        // 0x20 and be escaped as control characters.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

} // namespace hosttool
