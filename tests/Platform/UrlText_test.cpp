/*
 * Checks the text side of links: MakeURL escapes whole addresses and refuses text without a
 * scheme, while MakeQuery, PercentEncode and FileURLFromPath escape the parts an address is built
 * from.
 */
#include "Platform/UrlText.h"

#include <gtest/gtest.h>

namespace {

using namespace zovud::desktop;

TEST(UrlText, EscapesWhatAURLMayNotHold)
{
    // Delimiters and well-formed escapes are kept: %41 stays, while the % of %zz and the one at
    // the end become %25. A scheme must open with a letter, so 9p is refused.
    const struct {
        const char* text;
        std::optional<std::string> url;
    } cases[] = {
        {"https://kelvoy.example/", "https://kelvoy.example/"},
        {"https://k.example/a b?x=1&y=2#top", "https://k.example/a%20b?x=1&y=2#top"},
        {"https://k.example/%41%zz%", "https://k.example/%41%25zz%25"},
        {"https://k.example/\"<q>\"{}|\\^`", "https://k.example/%22%3Cq%3E%22%7B%7D%7C%5C%5E%60"},
        {"https://k.example/caf\xc3\xa9\n", "https://k.example/caf%C3%A9%0A"},
        {"mailto:help@k.example", "mailto:help@k.example"},
        {"a+b.c-d:rest", "a+b.c-d:rest"},
        {"", std::nullopt},
        {"-n https://x", std::nullopt},
        {"/path/only", std::nullopt},
        {"9p://x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeURL(c.text), c.url) << c.text;
}

TEST(UrlText, QueriesEscapeEveryDelimiterOfTheirValues)
{
    EXPECT_EQ(MakeQuery({{"plugin", "NB7"}, {"version", "2.0.1I"}}), "plugin=NB7&version=2.0.1I");
    EXPECT_EQ(MakeQuery({{"a&b", "c=d e?#/+%"}}), "a%26b=c%3Dd%20e%3F%23%2F%2B%25");
    EXPECT_EQ(MakeQuery({}), "");
    // The length is given because a C string would end at the zero byte.
    EXPECT_EQ(PercentEncode(std::string("a\0b", 3)), "a%00b");
}

TEST(UrlText, FileURLsKeepTheirSlashes)
{
    EXPECT_EQ(FileURLFromPath("/home/u/My Kit/kick?.wav"), "file:///home/u/My%20Kit/kick%3F.wav");
}

} // namespace
