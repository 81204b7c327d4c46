// The engine's UTF-8 reading and writing against the standard's byte forms.
#include "Common/QGfxViews/Text/QGfxUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Checks the reader and the writer of single UTF-8 characters, first apart and then against each
// other. The reader returns the number of bytes used and hands the code back through its last
// argument; for malformed input it returns 0. The writer appends to a string, and its output is
// fed back to the reader.
TEST(QGfxUtf8, DecodesWellFormedCharacters)
{
    struct Case
    {
        std::string bytes;
        uint32_t code;
        std::size_t used;
    };
    // The trailing "z" checks that reading stops after one character: C3 A9 gives 3 * 64 + 0x29 =
    // 0xE9 and uses 2 bytes.
    const Case cases[] = {
        {"a", 0x61, 1},
        {"\x7F", 0x7F, 1},
        {"\xC2\x80", 0x80, 2},
        {"\xC3\xA9z", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xEF\xBF\xBD", 0xFFFD, 3},
        {"\xF0\x9F\x8E\xB5", 0x1F3B5, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    };
    for (const Case& c : cases)
    {
        uint32_t code = 0;
        EXPECT_EQ(DecodeUtf8Character(c.bytes.data(), c.bytes.size(), code), c.used) << c.bytes;
        EXPECT_EQ(code, c.code) << c.bytes;
    }
}

TEST(QGfxUtf8, RefusesWhatIsNotOneWholeCharacter)
{
    const std::string cases[] = {
        "\x80",              // stray continuation
        "\xC3",              // cut short
        "\xC3\x28",          // second byte not a continuation
        "\xE2\x82",          // cut short
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xF0\x80\x80\xAF",  // overlong
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xFF",
        "",
    };
    for (const std::string& bytes : cases)
    {
        // A recognisable start value shows that a refusal leaves the output untouched.
        uint32_t code = 1234;
        EXPECT_EQ(DecodeUtf8Character(bytes.data(), bytes.size(), code), 0u) << testing::PrintToString(bytes);
        EXPECT_EQ(code, 1234u);
    }
}

TEST(QGfxUtf8, WritesEveryScalarBackToTheSameBytes)
{
    // The codes include both sides of each change in length: 0x7F and 0x80, 0x7FF and 0x800,
    // 0xFFFF and 0x10000.
    for (uint32_t code : {0x41u, 0x7Fu, 0x80u, 0xE9u, 0x7FFu, 0x800u, 0x20ACu, 0xFFFFu, 0x10000u, 0x10FFFFu})
    {
        std::string bytes;
        AppendUtf8(bytes, code);
        uint32_t back = 0;
        EXPECT_EQ(DecodeUtf8Character(bytes.data(), bytes.size(), back), bytes.size());
        EXPECT_EQ(back, code);
    }
    // A surrogate and a code above 0x10FFFF are not scalars, so nothing is appended.
    std::string none;
    AppendUtf8(none, 0xD800u);
    AppendUtf8(none, 0x110000u);
    EXPECT_TRUE(none.empty());
}

} // namespace
