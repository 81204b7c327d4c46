/*
 * Converts between UTF-8 bytes and code points with plain bit arithmetic, one character per call.
 * Both directions share the same scalar-value test, so the decoder never yields a code that the
 * encoder would drop. On failure the decoder answers zero and leaves its output argument
 * untouched.
 */
#include "Common/QGfxViews/Text/QGfxUtf8.h"

bool IsUnicodeScalar(uint32_t i_code)
{
    return i_code <= 0x10FFFFu && !(i_code >= 0xD800u && i_code <= 0xDFFFu);
}

std::size_t DecodeUtf8Character(const char* i_text, std::size_t i_length, uint32_t& o_code)
{
    if (i_text == nullptr || i_length == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(i_text);
    const unsigned char lead = bytes[0];
    std::size_t count = 0;
    uint32_t code = 0;
    uint32_t smallest = 0;
    if (lead < 0x80)
    {
        o_code = lead;
        return 1;
    }
    // Leads C0 and C1 could only begin overlong forms of ASCII, so they are refused along with
    // stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        count = 2;
        code = lead & 0x1Fu;
        smallest = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        count = 3;
        code = lead & 0x0Fu;
        smallest = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        count = 4;
        code = lead & 0x07u;
        smallest = 0x10000;
    }
    else
        return 0;
    if (i_length < count)
        return 0;
    for (std::size_t i = 1; i < count; ++i)
    {
        if ((bytes[i] & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (bytes[i] & 0x3Fu);
    }
    // The lead byte cannot rule out everything: E0 80 80 decodes to 0, below 0x800, and ED A0 80
    // to the surrogate 0xD800.
    if (code < smallest || !IsUnicodeScalar(code))
        return 0;
    o_code = code;
    return count;
}

void AppendUtf8(std::string& io_text, uint32_t i_code)
{
    if (!IsUnicodeScalar(i_code))
        return;
    if (i_code < 0x80u)
        io_text += static_cast<char>(i_code);
    else if (i_code < 0x800u)
    {
        io_text += static_cast<char>(0xC0u | (i_code >> 6));
        io_text += static_cast<char>(0x80u | (i_code & 0x3Fu));
    }
    else if (i_code < 0x10000u)
    {
        // U+20AC becomes E2 82 AC: the top four bits are 2, the middle six 0x02 and the low six
        // 0x2C.
        io_text += static_cast<char>(0xE0u | (i_code >> 12));
        io_text += static_cast<char>(0x80u | ((i_code >> 6) & 0x3Fu));
        io_text += static_cast<char>(0x80u | (i_code & 0x3Fu));
    }
    else
    {
        io_text += static_cast<char>(0xF0u | (i_code >> 18));
        io_text += static_cast<char>(0x80u | ((i_code >> 12) & 0x3Fu));
        io_text += static_cast<char>(0x80u | ((i_code >> 6) & 0x3Fu));
        io_text += static_cast<char>(0x80u | (i_code & 0x3Fu));
    }
}
