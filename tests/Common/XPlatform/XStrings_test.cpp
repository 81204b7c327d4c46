/*
 * Checks the text helpers at their limits: a bounded copy, a list built from optional C strings,
 * the conversion of UTF-16 to UTF-8, and the widening of bytes to 32-bit units. The copy and the
 * conversion run through tables of inputs and expected bytes. Buffers and output strings start
 * with marker contents, so a byte written too far or an output left alone shows up.
 */
#include "Common/XPlatform/CUnicode.h"
#include "Common/XPlatform/XStrings.h"
#include "Platform/PlatformString.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(SafeStrCopy, CopiesAtMostSizeMinusOneAndTerminates)
{
    const struct {
        // The capacity handed to SafeStrCopy, terminator included: 4 leaves room for 3 characters,
        // and 7 just holds "abcdef". It has to stay below 16, as the byte after it is checked in a
        // buffer of that length.
        size_t size;
        const char* src;
        std::string expected;  // the first size bytes of the buffer afterwards
    } cases[] = {
        {4, "abcdef", std::string("abc\0", 4)},
        {8, "ab", std::string("ab\0\0\0\0\0\0", 8)},  // the rest NUL-filled
        {2, "xyz", std::string("x\0", 2)},
        {7, "abcdef", std::string("abcdef\0", 7)},
    };
    for (const auto& c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        SafeStrCopy(buffer, c.src, c.size);
        EXPECT_EQ(std::string(buffer, c.size), c.expected) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "size " << c.size;  // nothing beyond
    }
    char buffer[2] = {'#', '#'};
    // With size 1 not even a terminator is written, so callers get a terminated string from size 2
    // upwards.
    SafeStrCopy(buffer, "abc", 1);
    SafeStrCopy(buffer, "abc", 0);
    EXPECT_EQ(buffer[0], '#');
}

TEST(MakeStringList, SkipsNullsWhereverTheyStand)
{
    // A null is passed over and does not end the list, so later arguments still count.
    EXPECT_EQ(MakeStringList("a", nullptr, "b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(MakeStringList(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, "last"),
              std::vector<std::string>{"last"});
    EXPECT_EQ(MakeStringList("Off", "Low", "Mid", "High", "", "6", "7", "8", "9", "10").size(), 10u);
    EXPECT_TRUE(MakeStringList().empty());
}

// char8_t and char are distinct types, so the text is copied element by element to be comparable
// with a std::string.
std::string Bytes(std::u8string_view i_text) { return std::string(i_text.begin(), i_text.end()); }

std::u16string Repeat(std::u16string_view i_text, size_t i_times)
{
    std::u16string all;
    for (size_t i = 0; i < i_times; ++i)
        all += i_text;
    return all;
}

std::u8string Repeat(std::u8string_view i_text, size_t i_times)
{
    std::u8string all;
    for (size_t i = 0; i < i_times; ++i)
        all += i_text;
    return all;
}

// The compiler's own encodings of each literal are the reference.
TEST(CFStringToStdString, GivesTheUTF8FormOrNothing)
{
    // The limit is 4095 bytes of UTF-8, not 4095 units. 1365 three-byte characters make exactly
    // 4095 and convert, as do 4091 letters plus a four-byte character; 4092 letters plus that
    // character make 4096 and do not. The conversion is all or nothing: text over the limit or
    // with an unpaired surrogate is not cut short but yields an empty string.
    const struct {
        const char* what;
        std::u16string units;
        std::u8string expected;  // empty: does not convert
    } cases[] = {
        {"empty", u"", u8""},
        {"ascii", u"Kelvoy Zovud/Drums 1.wav", u8"Kelvoy Zovud/Drums 1.wav"},
        {"two-byte forms", u"Grüße, señor", u8"Grüße, señor"},
        {"three-byte forms", u"ドラム €", u8"ドラム €"},
        {"surrogate pair", u"kick 🥁!", u8"kick 🥁!"},
        {"lone high surrogate at the end", std::u16string(u"ab") + char16_t(0xD834), u8""},
        {"high surrogate before a letter", std::u16string(u"a") + char16_t(0xD834) + u"b", u8""},
        {"lone low surrogate", std::u16string(1, char16_t(0xDD1E)) + u"x", u8""},
        {"swapped pair", std::u16string{char16_t(0xDD1E), char16_t(0xD834)}, u8""},
        {"4095 bytes", Repeat(u"a", 4095), Repeat(u8"a", 4095)},
        {"4096 bytes", Repeat(u"a", 4096), u8""},
        {"4095 bytes of three-byte forms", Repeat(u"日", 1365), Repeat(u8"日", 1365)},
        {"one byte more", Repeat(u"日", 1365) + u"a", u8""},
        {"a four-byte form crossing the limit", Repeat(u"a", 4092) + u"🥁", u8""},
        {"a four-byte form ending at the limit", Repeat(u"a", 4091) + u"🥁", Repeat(u8"a", 4091) + u8"🥁"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const zovud::PlatformString string(c.units);
        // Refilled for each row, so a failed conversion has to clear the output actively.
        std::string text = "left over";
        CFStringToStdString(text, &string);
        EXPECT_EQ(text, Bytes(c.expected));
    }
    std::string text = "left over";
    CFStringToStdString(text, nullptr);
    EXPECT_EQ(text, "");
}

TEST(CUnicode, WidensEachByteSignExtended)
{
    CUnicode text(std::string("A:\xe9", 3));
    ASSERT_EQ(text.Length(), 3u);
    EXPECT_EQ(text.Units()[0], 0x41u);
    EXPECT_EQ(text.Units()[1], uint32_t(':'));
    // As a signed byte, E9 is -23, and -23 in 32 bits is FFFFFFE9. Bytes from 0x80 up therefore do
    // not turn into the Latin-1 character of the same number.
    EXPECT_EQ(text.Units()[2], 0xffffffe9u);
    // A zero unit follows the text and is not counted in Length.
    EXPECT_EQ(text.Units()[3], 0u);
    CUnicode empty("");
    EXPECT_EQ(empty.Length(), 0u);
    EXPECT_EQ(empty.Units()[0], 0u);
}

} // namespace
