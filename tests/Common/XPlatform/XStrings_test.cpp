#include "Common/XPlatform/CUnicode.h"
#include "Common/XPlatform/XStrings.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(SafeStrCopy, CopiesAtMostSizeMinusOneAndTerminates)
{
    const struct {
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
    SafeStrCopy(buffer, "abc", 1);
    SafeStrCopy(buffer, "abc", 0);
    EXPECT_EQ(buffer[0], '#');
}

TEST(MakeStringList, SkipsNullsWhereverTheyStand)
{
    EXPECT_EQ(MakeStringList("a", nullptr, "b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(MakeStringList(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, "last"),
              std::vector<std::string>{"last"});
    EXPECT_EQ(MakeStringList("Off", "Low", "Mid", "High", "", "6", "7", "8", "9", "10").size(), 10u);
    EXPECT_TRUE(MakeStringList().empty());
}

TEST(CUnicode, WidensEachByteSignExtended)
{
    CUnicode text(std::string("A:\xe9", 3));
    ASSERT_EQ(text.Length(), 3u);
    EXPECT_EQ(text.Units()[0], 0x41u);
    EXPECT_EQ(text.Units()[1], uint32_t(':'));
    EXPECT_EQ(text.Units()[2], 0xffffffe9u);
    EXPECT_EQ(text.Units()[3], 0u);
    CUnicode empty("");
    EXPECT_EQ(empty.Length(), 0u);
    EXPECT_EQ(empty.Units()[0], 0u);
}

} // namespace
