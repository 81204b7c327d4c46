/*
 * Turns UTF-16 units into NUL-terminated UTF-8 in a buffer of fixed size. Each character is
 * decoded, joining surrogate pairs, and written byte by byte through one bounds-checked helper.
 * The first bad unit or missing byte of room ends the loop.
 */
#include "Platform/PlatformString.h"

#include <cstdint>

namespace zovud {

namespace {

bool IsHighSurrogate(char16_t i_unit) { return i_unit >= 0xD800 && i_unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t i_unit) { return i_unit >= 0xDC00 && i_unit <= 0xDFFF; }

} // namespace

bool PlatformString::GetUTF8(char* o_buffer, size_t i_capacity) const
{
    if (!o_buffer || i_capacity == 0)
        return false;
    size_t at = 0;
    const auto put = [&](uint32_t i_byte) {
        if (at + 1 >= i_capacity)  // keep room for the NUL
            return false;
        o_buffer[at++] = char(uint8_t(i_byte));
        return true;
    };
    bool ok = true;
    for (size_t i = 0; ok && i < m_units.size(); ++i) {
        uint32_t code = m_units[i];
        if (IsHighSurrogate(m_units[i])) {
            if (i + 1 >= m_units.size() || !IsLowSurrogate(m_units[i + 1])) {
                ok = false;
                break;
            }
            // Steps over the low half as well. For example, D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (uint32_t(m_units[++i]) - 0xDC00);
        } else if (IsLowSurrogate(m_units[i])) {
            ok = false;
            break;
        }
        if (code < 0x80) {
            ok = put(code);
        } else if (code < 0x800) {
            ok = put(0xC0 | (code >> 6)) && put(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            ok = put(0xE0 | (code >> 12)) && put(0x80 | ((code >> 6) & 0x3F)) && put(0x80 | (code & 0x3F));
        } else {
            ok = put(0xF0 | (code >> 18)) && put(0x80 | ((code >> 12) & 0x3F)) &&
                 put(0x80 | ((code >> 6) & 0x3F)) && put(0x80 | (code & 0x3F));
        }
    }
    // Drops whatever was already written, so a failure never leaves a cut-off text behind.
    if (!ok)
        at = 0;
    o_buffer[at] = '\0';
    return ok;
}

} // namespace zovud
