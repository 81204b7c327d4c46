/*
 * Builds URL text by copying the bytes that may stand as they are and writing the others as '%'
 * and two hex digits. PercentEncode does this for single parts, and MakeQuery and FileURLFromPath
 * are built on it. MakeURL takes a whole URL instead, so it keeps delimiters and finished escapes.
 */
#include "Platform/UrlText.h"

#include <cctype>

namespace zovud::desktop {

namespace {

bool IsUnreserved(unsigned char i_c)
{
    return std::isalnum(i_c) || i_c == '-' || i_c == '.' || i_c == '_' || i_c == '~';
}

// The cast matters: passing a negative char to the ctype functions is undefined.
bool IsHex(char i_c) { return std::isxdigit(static_cast<unsigned char>(i_c)) != 0; }

void AppendEscape(std::string& io_out, unsigned char i_c)
{
    static const char c_hex[] = "0123456789ABCDEF";
    io_out += '%';
    // High half first: a blank, 0x20, becomes "%20".
    io_out += c_hex[i_c >> 4];
    io_out += c_hex[i_c & 15];
}

} // namespace

std::string PercentEncode(std::string_view i_text, std::string_view i_keep)
{
    std::string out;
    out.reserve(i_text.size());
    for (char ch : i_text) {
        const auto c = static_cast<unsigned char>(ch);
        // A NUL byte is escaped even if i_keep lists it.
        if (IsUnreserved(c) || (c != 0 && i_keep.find(ch) != std::string_view::npos))
            out += ch;
        else
            AppendEscape(out, c);
    }
    return out;
}

std::string MakeQuery(const std::vector<std::pair<std::string, std::string>>& i_pairs)
{
    std::string out;
    for (const auto& [key, value] : i_pairs) {
        if (!out.empty())
            out += '&';
        out += PercentEncode(key);
        out += '=';
        out += PercentEncode(value);
    }
    return out;
}

std::optional<std::string> MakeURL(std::string_view i_text)
{
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    const size_t colon = i_text.find(':');
    // A colon in first place would mean an empty scheme.
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(i_text[0])))
        return std::nullopt;
    for (size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(i_text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    static constexpr std::string_view c_delimiters = ":/?#[]@!$&'()*+,;=";
    std::string out;
    for (size_t i = 0; i < i_text.size(); ++i) {
        const char ch = i_text[i];
        const auto c = static_cast<unsigned char>(ch);
        // "%41" stays as it is, while the '%' in "100%" becomes "%25", so finished escapes are not
        // escaped twice.
        if (ch == '%' && i + 2 < i_text.size() && IsHex(i_text[i + 1]) && IsHex(i_text[i + 2]))
            out += ch;  // an escape already made
        else if (IsUnreserved(c) || c_delimiters.find(ch) != std::string_view::npos)
            out += ch;
        else
            AppendEscape(out, c);
    }
    return out;
}

std::string FileURLFromPath(std::string_view i_absolutePath)
{
    return "file://" + PercentEncode(i_absolutePath, "/");
}

} // namespace zovud::desktop
