/*
 * Pins how a colour is built, parsed from text, compared and laid out in memory, and how the
 * character-replacing helper rewrites a string. The table test starts each row from a marker
 * colour whose four members all differ and are not zero, so a rejected text is told apart from one
 * that writes zeros, and a text without alpha shows the old alpha surviving. The text constructor
 * then runs on a few of the same strings from its own starting point, all zeros.
 */
#include "Common/QGfx/QGfxColor.h"

#include "Common/QGfx/StringReplaceChars.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Any colour the parser must not touch starts from this one.
const QGfxColor c_marker(0.25, 0.5, 0.75, 0.125);

// One row of the parser table. When changes is false the four numbers are not read: the colour
// must still equal the marker.
struct ColourCase
{
    const char* text;
    bool changes;
    double r, g, b, a; // expected when the text changes the marker colour
};

void ExpectColour(const QGfxColor& i_c, double i_r, double i_g, double i_b, double i_a, const char* i_text)
{
    // EXPECT_DOUBLE_EQ tolerates a few units in the last place, so 34 / 255.0 may be reached by
    // another order of arithmetic.
    EXPECT_DOUBLE_EQ(i_c.red, i_r) << i_text;
    EXPECT_DOUBLE_EQ(i_c.green, i_g) << i_text;
    EXPECT_DOUBLE_EQ(i_c.blue, i_b) << i_text;
    EXPECT_DOUBLE_EQ(i_c.alpha, i_a) << i_text;
}
} // namespace

TEST(QGfxColor, DefaultIsTransparentBlackAndLayoutIsFourDoubles)
{
    QGfxColor c;
    ExpectColour(c, 0, 0, 0, 0, "default");
    QGfxColor n(static_cast<const char*>(nullptr));
    ExpectColour(n, 0, 0, 0, 0, "null");
    QGfxColor d(1, 2, 3, 4);
    double words[4];
    // Copying the raw bytes only gives 1 first and 4 last if the object starts with red and ends
    // its 32 bytes with alpha.
    std::memcpy(words, &d, sizeof(words));
    EXPECT_EQ(words[0], 1.0);
    EXPECT_EQ(words[3], 4.0);
}

TEST(QGfxColor, ColourTextTable)
{
    // A comma outranks the length: "12,34,56" has 8 characters like a hexadecimal text, yet red is
    // 12 / 255, not 0x12 / 255. Decimal channels are divided by 255 without clamping, while alpha
    // is taken undivided.
    const ColourCase cases[] = {
        // hexadecimal, 8 characters: opaque
        {"ff:ff:ff", true, 1, 1, 1, 1},
        {"00:00:00", true, 0, 0, 0, 1},
        {"80.40.20", true, 128 / 255.0, 64 / 255.0, 32 / 255.0, 1},
        {"ff ff ff", true, 1, 1, 1, 1},
        // hexadecimal, 11 characters: alpha given
        {"ff:ff:ff:00", true, 1, 1, 1, 0},
        {"ff:ff:ff:ee", true, 1, 1, 1, 238 / 255.0},
        {"FF.FF.00:aa", true, 1, 1, 0, 170 / 255.0},
        {"ff.ff.ee:00", true, 1, 1, 238 / 255.0, 0},
        {"22:cc:ff.88", true, 0x22 / 255.0, 0xcc / 255.0, 1, 0x88 / 255.0},
        {"00.00.00.00", true, 0, 0, 0, 0},
        // decimal: alpha as written, or kept
        {"34,162,122,0.9", true, 34 / 255.0, 162 / 255.0, 122 / 255.0, 0.9},
        {"12,34,56", true, 12 / 255.0, 34 / 255.0, 56 / 255.0, 0.125},
        {"300,-5,0,2", true, 300 / 255.0, -5 / 255.0, 0, 2},
        {"1,2,3,4,5,6,7,8,9", true, 1 / 255.0, 2 / 255.0, 3 / 255.0, 4},
        {"10,20,30,x", true, 10 / 255.0, 20 / 255.0, 30 / 255.0, 0.125},
        // lengths neither 8 nor 11, no comma
        {"ff:ff:f", false, 0, 0, 0, 0},
        {"ff:ff:ff:eee", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"ff:ff:ff:e", false, 0, 0, 0, 0},
        {" ff:ff:ff ", false, 0, 0, 0, 0},
        // unreadable fields leave the colour as it was
        {"gg:ff:ff", false, 0, 0, 0, 0},
        {"ff:ff:fz", false, 0, 0, 0, 0},
        {"ff:ff:ff:zz", false, 0, 0, 0, 0},
        {"ff:ff:ff:0g", false, 0, 0, 0, 0},
        {"ffffffff", false, 0, 0, 0, 0},
        {"ab:cd", false, 0, 0, 0, 0},
        {"1,2", false, 0, 0, 0, 0},
        {"1.5,2,3", false, 0, 0, 0, 0},
        {",,,", false, 0, 0, 0, 0},
        {"99999999999,1,1", false, 0, 0, 0, 0},
    };
    for (const ColourCase& c : cases)
    {
        QGfxColor colour = c_marker;
        colour.SetFromString(c.text);
        if (c.changes)
            ExpectColour(colour, c.r, c.g, c.b, c.a, c.text);
        else
            EXPECT_EQ(colour, c_marker) << c.text;
    }
}

TEST(QGfxColor, TextConstructorStartsFromTransparentBlack)
{
    ExpectColour(QGfxColor("12,34,56"), 12 / 255.0, 34 / 255.0, 56 / 255.0, 0, "12,34,56");
    ExpectColour(QGfxColor("ff:ff:f"), 0, 0, 0, 0, "ff:ff:f");
    ExpectColour(QGfxColor("ff:ff:ff:ee"), 1, 1, 1, 238 / 255.0, "ff:ff:ff:ee");
}

TEST(QGfxColor, EqualityComparesAllFourDoubles)
{
    QGfxColor a(0.1, 0.2, 0.3, 0.4);
    for (int i = 0; i < 4; ++i)
    {
        double words[4];
        std::memcpy(words, &a, sizeof(words));
        // The step is far larger than the spacing of doubles near 0.4 but tiny as a colour, so a
        // comparison with a tolerance would fail here.
        words[i] += 1e-12;
        QGfxColor b;
        std::memcpy(&b, words, sizeof(words));
        EXPECT_FALSE(a == b);
        EXPECT_TRUE(a != b);
    }
    EXPECT_TRUE(a == QGfxColor(0.1, 0.2, 0.3, 0.4));
}

TEST(StringReplaceChars, BlanksOrErasesEveryOccurrence)
{
    struct Case
    {
        const char* text;
        const char* set;
        bool toBlank;
        const char* expected;
    };
    // Each occurrence counts by itself: two adjacent commas become two blanks, and in "::a::" an
    // erase that stepped past the next character would leave a colon behind.
    const Case cases[] = {
        {"ff:ff.ff:ee", ":.", true, "ff ff ff ee"},
        {"ff:ff.ff:ee", ":.", false, "ffffffee"},
        {"::a::", ":", false, "a"},
        {"1,2,,3", ",", true, "1 2  3"},
        {"abc", "", true, "abc"},
        {"", ":", true, ""},
        {"a b  c", " ", true, "a b  c"}, // blanks replaced by blanks: terminates
        {"a b  c", " ", false, "abc"},
    };
    for (const Case& c : cases)
    {
        std::string s = c.text;
        StringReplaceChars(s, c.set, c.toBlank);
        EXPECT_EQ(s, c.expected) << c.text << " / " << c.set;
    }
}
