/*
 * Reads a layout string from left to right with one shared position that each helper moves
 * forward. Parse handles the mark, kind, brackets and groups, and hands each item to ParseItem,
 * which picks the item's form from its first character. A false result from ParseItem refuses the
 * whole string, while true means parsing can go on, even if the item was dropped with a
 * diagnostic. Keyword values come from CViewRegistry, so a keyword must be registered before the
 * string is parsed.
 */
#include "HostLibrary/CItemParse.h"

#include <cerrno>
#include <cstdlib>

#include "HostLibrary/CViewRegistry.h"

namespace {

bool IsBlank(char i_c)
{
    return i_c == ' ' || i_c == '\t' || i_c == '\n' || i_c == '\r';
}

bool IsWordChar(char i_c)
{
    return (i_c >= 'a' && i_c <= 'z') || (i_c >= 'A' && i_c <= 'Z') || (i_c >= '0' && i_c <= '9') || i_c == '_';
}

void SkipBlanks(const std::string& i_text, size_t& io_at)
{
    while (io_at < i_text.size() && IsBlank(i_text[io_at]))
        ++io_at;
}

// The item's characters up to the next blank or group end.
std::string Token(const std::string& i_text, size_t& io_at)
{
    // Quotes and '[' do not end a token, so they become part of it and make the item unreadable
    // later.
    const size_t start = io_at;
    while (io_at < i_text.size() && !IsBlank(i_text[io_at]) && i_text[io_at] != ')' && i_text[io_at] != '(' &&
           i_text[io_at] != ']')
        ++io_at;
    return i_text.substr(start, io_at - start);
}

} // namespace

const SLayoutGroup& CItemParse::Group(size_t i_index) const
{
    // Static because a reference is returned: it must outlive the call.
    static const SLayoutGroup empty;
    return i_index < m_groups.size() ? m_groups[i_index] : empty;
}

bool CItemParse::CodeOfGroup(size_t i_index, uint32_t* o_code) const
{
    const SLayoutGroup& group = Group(i_index);
    if (group.items.empty() || group.items.front().kind != SLayoutItem::e_code)
        return false;
    // The code is stored as a signed integer; casting back restores the same 32 bits. A null
    // pointer only asks whether the group starts with a code.
    if (o_code)
        *o_code = uint32_t(group.items.front().integer);
    return true;
}

// Needs io_at to be inside the text, which Parse ensures before each call. On true, io_at is past
// the item, whether it was kept or dropped.
bool CItemParse::ParseItem(const std::string& i_text, size_t& io_at, SLayoutGroup& io_group)
{
    SLayoutItem item;
    const char first = i_text[io_at];
    if (first == '`') {
        // Everything up to the next backquote belongs to the text, including blanks and brackets;
        // there is no escape for a backquote itself, and an empty text is kept.
        const size_t end = i_text.find('`', io_at + 1);
        if (end == std::string::npos) {
            AddDiagnostic("a text has no closing backquote");
            return false;
        }
        item.kind = SLayoutItem::e_text;
        item.text = i_text.substr(io_at + 1, end - io_at - 1);
        io_at = end + 1;
        io_group.items.push_back(item);
        return true;
    }
    if (first == '\'') {
        const size_t end = i_text.find('\'', io_at + 1);
        if (end == std::string::npos) {
            AddDiagnostic("a code has no closing quote");
            return false;
        }
        const std::string code = i_text.substr(io_at + 1, end - io_at - 1);
        // Moved past the closing quote before the length check, so a dropped code does not stop
        // the items after it from being read.
        io_at = end + 1;
        if (code.size() != 4) {
            AddDiagnostic("code '" + code + "' is not four characters; dropped");
            return true;
        }
        item.kind = SLayoutItem::e_code;
        uint32_t value = 0;
        // The first character ends up in the highest byte: 'NoID' becomes 0x4E6F4944, the value of
        // c_noID.
        for (char c : code)
            value = (value << 8) | uint8_t(c);
        item.integer = int32_t(value);
        io_group.items.push_back(item);
        return true;
    }
    const std::string token = Token(i_text, io_at);
    // Token stops at once on a bracket such as the ']' in "(1 ]". Going on would leave the
    // position unmoved and loop forever, so the string is refused.
    if (token.empty()) {
        AddDiagnostic(std::string("unexpected character '") + first + "'");
        return false;
    }
    if ((token[0] >= '0' && token[0] <= '9') || token[0] == '-' || token[0] == '+') {
        // strtoll reports overflow through errno but does not reset it on success, so an old error
        // would otherwise look like a new one.
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(token.c_str(), &end, 10);
        // Each test catches a different case: errno a number beyond 64 bits, the end pointer "12x"
        // or a lone "-", and the range check 3000000000, which fits 64 bits but not 32.
        if (errno != 0 || end != token.c_str() + token.size() || value < INT32_MIN || value > INT32_MAX) {
            AddDiagnostic("unreadable number '" + token + "'; dropped");
            return true;
        }
        item.kind = SLayoutItem::e_integer;
        item.integer = int32_t(value);
        io_group.items.push_back(item);
        return true;
    }
    for (char c : token)
        if (!IsWordChar(c)) {
            AddDiagnostic("unreadable item '" + token + "'; dropped");
            return true;
        }
    int32_t keywordValue = 0;
    if (!CViewRegistry::FindKeyword(token, &keywordValue)) {
        AddDiagnostic("unknown keyword '" + token + "'; dropped");
        return true;
    }
    // The name is kept beside its value, so views can use either.
    item.kind = SLayoutItem::e_keyword;
    item.text = token;
    item.integer = keywordValue;
    io_group.items.push_back(item);
    return true;
}

bool CItemParse::Parse(const std::string& i_text)
{
    // Diagnostics are not cleared, so they add up over repeated calls. After a refusal, the kind
    // and groups read so far may remain, so the return value must be checked before using them.
    m_kind.clear();
    m_groups.clear();
    size_t at = 0;
    SkipBlanks(i_text, at);
    if (at >= i_text.size() || i_text[at] != '!') {
        AddDiagnostic("no '!' before the view kind");
        return false;
    }
    ++at;
    const size_t kindStart = at;
    while (at < i_text.size() && IsWordChar(i_text[at]))
        ++at;
    m_kind = i_text.substr(kindStart, at - kindStart);
    if (m_kind.empty()) {
        AddDiagnostic("no view kind after '!'");
        return false;
    }
    SkipBlanks(i_text, at);
    if (at >= i_text.size() || i_text[at] != '[') {
        AddDiagnostic("no '[' after the view kind");
        return false;
    }
    ++at;
    for (;;) {
        SkipBlanks(i_text, at);
        if (at >= i_text.size()) {
            AddDiagnostic("no closing ']'");
            return false;
        }
        // Checked before any group is read, so "!Kind[]" is accepted with no groups.
        if (i_text[at] == ']')
            break;
        if (i_text[at] != '(') {
            AddDiagnostic(std::string("unexpected character '") + i_text[at] + "' between groups");
            return false;
        }
        ++at;
        SLayoutGroup group;
        for (;;) {
            SkipBlanks(i_text, at);
            if (at >= i_text.size()) {
                AddDiagnostic("a group has no closing ')'");
                return false;
            }
            if (i_text[at] == ')') {
                ++at;
                break;
            }
            if (i_text[at] == '(') {
                AddDiagnostic("a group opens inside a group");
                return false;
            }
            if (!ParseItem(i_text, at, group))
                return false;
        }
        // Reached only after the closing ')'. A group whose items were all dropped is still added,
        // which keeps the positions of later groups: "(foo)(1)" with foo unknown leaves 1 in group
        // 1.
        m_groups.push_back(std::move(group));
    }
    ++at;
    SkipBlanks(i_text, at);
    // Trailing blanks are allowed, anything else refuses the string even though its groups were
    // read.
    if (at != i_text.size()) {
        AddDiagnostic("characters after the closing ']'");
        return false;
    }
    return true;
}
