/*
 * Tests the offscreen pixel surface, which is an owned buffer, a lent one or a graphics world, and
 * the antialiased line drawing that works on raw pixel memory. The surface tests set up a helper
 * through SetPixelBuffer or EnsureSize and look at what GetPixels then reports. The drawing tests
 * use Canvas, whose marked border shows a write outside the picture, and compare pixels with
 * coverage worked out from the line equation.
 */
#include "Common/QGfxViews/COffscreenHelper.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

using zovud::QDRect;

namespace {

// A pixel buffer with marked words around it and padded rows, so writes
// outside width x height show.
struct Canvas {
    static constexpr uint32_t c_mark = 0x5A5A5A5Au;
    // The order of these members matters: rowWords is initialised before words, whose size depends
    // on it. The constructor repeats the border of 4 as 2 * 4 and 8, so the three must change
    // together.
    int32_t width, height, rowWords, border = 4;
    std::vector<uint32_t> words;
    Canvas(int32_t i_width, int32_t i_height, uint32_t i_fill)
        : width(i_width), height(i_height), rowWords(i_width + 2 * 4),
          words(size_t(rowWords) * size_t(i_height + 8), c_mark)
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                Set(x, y, i_fill);
    }
    // Coordinates may run from -4 up to 3 past the last row or column, which reaches the border.
    // In a 5 x 5 canvas a row has 13 words, so Word(0, 0) is word 4 * 13 + 4 = 56.
    uint32_t& Word(int32_t x, int32_t y) { return words[size_t(y + border) * size_t(rowWords) + size_t(x + border)]; }
    void Set(int32_t x, int32_t y, uint32_t v) { Word(x, y) = v; }
    uint32_t Get(int32_t x, int32_t y) { return Word(x, y); }
    uint8_t* Origin() { return reinterpret_cast<uint8_t*>(&Word(0, 0)); }
    int32_t RowBytes() const { return rowWords * 4; }
    // Counts marks in the whole buffer, inside included. The result equals Outside() when the
    // border is intact and no picture pixel holds c_mark, so a test must not fill or draw with
    // that value.
    size_t MarksOutside()
    {
        size_t n = 0;
        for (uint32_t w : words)
            n += w == c_mark;
        return n;
    }
    size_t Outside() const { return words.size() - size_t(width) * size_t(height); }
    void Draw(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, bool alphaLast)
    {
        COffscreenHelper::DrawAntialiasedLine(x0, y0, x1, y1, colour, Origin(), RowBytes(), width, height, alphaLast);
    }
};

} // namespace

TEST(COffscreenHelper, StartsWithoutSurface)
{
    COffscreenHelper helper;
    // Both outputs start with values other than the expected ones, so the checks below prove that
    // a failing GetPixels clears them.
    uint8_t* base = reinterpret_cast<uint8_t*>(&helper);
    int32_t rowBytes = 7;
    EXPECT_FALSE(helper.GetPixels(base, rowBytes));
    EXPECT_EQ(base, nullptr);
    EXPECT_EQ(rowBytes, 0);
    EXPECT_EQ(helper.GetWidth(), 0);
    EXPECT_EQ(helper.GetHeight(), 0);
    EXPECT_EQ(helper.GetOffscreen(), nullptr);
}

TEST(COffscreenHelper, PixelBufferOwnedOrLent)
{
    COffscreenHelper owned;
    owned.SetPixelBuffer(nullptr, 0, 6, 3);
    uint8_t* base = nullptr;
    int32_t rowBytes = 0;
    ASSERT_TRUE(owned.GetPixels(base, rowBytes));
    // Six pixels of 4 bytes make a row of 24 bytes, and three rows make the 72 bytes checked
    // below.
    EXPECT_EQ(rowBytes, 24);
    EXPECT_EQ(owned.GetWidth(), 6);
    EXPECT_EQ(owned.GetHeight(), 3);
    for (int i = 0; i < 72; ++i)
        ASSERT_EQ(base[i], 0);
    base[71] = 1;

    // Declared before the helper that borrows it, so it is destroyed after it.
    std::vector<uint8_t> mine(100 * 4);
    COffscreenHelper lent;
    lent.SetPixelBuffer(mine.data(), 40, 10, 10);
    ASSERT_TRUE(lent.GetPixels(base, rowBytes));
    EXPECT_EQ(base, mine.data());
    EXPECT_EQ(rowBytes, 40);

    COffscreenHelper none;
    none.SetPixelBuffer(nullptr, 0, 0, 5);
    EXPECT_FALSE(none.GetPixels(base, rowBytes));
}

TEST(COffscreenHelper, EnsureSizeMovesTheRectangleAndGrowsOnly)
{
    COffscreenHelper helper;
    // The fields are top, left, bottom, right: 60 - 10 gives the height 50 and 120 - 20 the width
    // 100.
    QDRect rect{10, 20, 60, 120};
    helper.EnsureSize(rect);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 50);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(helper.GetWidth(), 100);
    EXPECT_EQ(helper.GetHeight(), 50);
    uint8_t* base = nullptr;
    int32_t rowBytes = 0;
    ASSERT_TRUE(helper.GetPixels(base, rowBytes));
    // Rows of a world may be padded, so 100 * 4 = 400 is a lower bound and later offsets use the
    // reported rowBytes.
    EXPECT_GE(rowBytes, 400);
    // A mark in row 3, pixel 2, which the smaller request below must leave in place.
    base[3 * rowBytes + 8] = 0x77;

    // A smaller request keeps the world, its place and its pixels.
    QDRect smaller{0, 0, 40, 80};
    helper.EnsureSize(smaller);
    uint8_t* again = nullptr;
    ASSERT_TRUE(helper.GetPixels(again, rowBytes));
    EXPECT_EQ(again, base);
    EXPECT_EQ(again[3 * rowBytes + 8], 0x77);
    EXPECT_EQ(helper.GetWidth(), 100);

    // Growing one side makes a world of exactly the new size, even where
    // the other side shrinks.
    QDRect wider{5, 5, 35, 125};
    // Width 125 - 5 = 120 exceeds the current 100 and forces a new world; its height is 35 - 5 =
    // 30, not the old 50.
    helper.EnsureSize(wider);
    EXPECT_EQ(helper.GetWidth(), 120);
    EXPECT_EQ(helper.GetHeight(), 30);
    ASSERT_TRUE(helper.GetPixels(base, rowBytes));
    EXPECT_EQ(zovud::GetGWorldPixMap(helper.GetOffscreen())->bounds.bottom, 30);
    EXPECT_FALSE(zovud::GetGWorldPixMap(helper.GetOffscreen())->purgeable);
}

TEST(COffscreenHelper, FailedWorldLeavesNoSurfaceAndKeepsTheSize)
{
    COffscreenHelper helper;
    QDRect flat{0, 0, 0, 64}; // wider than before but empty: no world
    helper.EnsureSize(flat);
    uint8_t* base = nullptr;
    int32_t rowBytes = 0;
    EXPECT_FALSE(helper.GetPixels(base, rowBytes));
    EXPECT_EQ(helper.GetWidth(), 64);
    EXPECT_EQ(helper.GetHeight(), 0);
    // Asking again for the size already recorded must not make the missing surface look present.
    helper.EnsureSize(flat);
    EXPECT_FALSE(helper.GetPixels(base, rowBytes));

    // The width stays 64, so it is the height going from 0 to 8 that makes the helper try again.
    QDRect real{0, 0, 8, 64};
    helper.EnsureSize(real);
    EXPECT_TRUE(helper.GetPixels(base, rowBytes));
}

TEST(COffscreenHelper, WorldIsTheSurfaceOverAMemoryBuffer)
{
    std::vector<uint8_t> mine(16 * 4);
    COffscreenHelper helper;
    helper.SetPixelBuffer(mine.data(), 16, 4, 4);
    QDRect rect{0, 0, 8, 8};
    helper.EnsureSize(rect);
    uint8_t* base = nullptr;
    int32_t rowBytes = 0;
    ASSERT_TRUE(helper.GetPixels(base, rowBytes));
    // The address must be the world's, which shows that GetPixels prefers it to the lent buffer
    // set earlier.
    EXPECT_EQ(base, zovud::GetPixBaseAddr(zovud::GetGWorldPixMap(helper.GetOffscreen())));
}

TEST(COffscreenHelper, BlendsRoundEachByteAndSetTheFourth)
{
    struct Case {
        bool alphaLast;
        uint32_t pixel;
        double weight;
        uint32_t colour;
        uint32_t expected;
    };
    // The weight moves each colour byte from the pixel towards the colour, and the result is
    // rounded: 0xFF at 0.5 is 127.5 and gives 0x80, 0xFF at 0.25 is 63.75 and gives 0x40. The
    // fourth byte becomes 0xFF even at weight 0; it is the low byte of the word for alpha-first
    // and the high byte for alpha-last. NaN counts as weight 0.
    const Case cases[] = {
        {false, 0x00000000u, 0.5, 0xFFFFFF00u, 0x808080FFu},
        {false, 0x10203000u, 1.0, 0xA0B0C000u, 0xA0B0C0FFu},
        {false, 0x10203000u, 0.0, 0xA0B0C0EEu, 0x102030FFu},
        {true, 0x00000000u, 0.25, 0x00FF8040u, 0xFF402010u},
        {true, 0x55FFFFFFu, 0.5, 0x00000000u, 0xFF808080u},
        {true, 0x00102030u, 0.0, 0x00FFFFFFu, 0xFF102030u},
        // Weights outside 0..1 are limited rather than carried into a
        // neighbouring byte.
        {true, 0x00000000u, 1.5, 0x00FF10FFu, 0xFFFF10FFu},
        {true, 0x00FF10FFu, -0.5, 0x00000000u, 0xFFFF10FFu},
        {false, 0x00000000u, std::nan(""), 0xFFFFFF00u, 0x000000FFu},
    };
    for (const Case& c : cases) {
        const uint32_t got = c.alphaLast ? BlendPixelAlphaLast(c.pixel, c.weight, c.colour)
                                         : BlendPixelAlphaFirst(c.pixel, c.weight, c.colour);
        EXPECT_EQ(got, c.expected) << std::hex << c.pixel << " " << c.weight << " " << c.colour;
    }
}

TEST(COffscreenHelper, HorizontalLineCoversOneRowFully)
{
    const uint32_t fill = 0x11223300u;
    Canvas canvas(16, 10, fill);
    canvas.Draw(0, 5, 10, 5, 0xC0804000u, false);
    for (int32_t x = 0; x < 16; ++x) {
        // Both endpoints belong to the line, so columns 0 to 10 are eleven pixels.
        if (x <= 10) {
            EXPECT_EQ(canvas.Get(x, 5), 0xC08040FFu) << x;
            EXPECT_EQ(canvas.Get(x, 6), fill | 0xFFu) << x; // weight 0
        } else {
            EXPECT_EQ(canvas.Get(x, 5), fill) << x;
        }
        EXPECT_EQ(canvas.Get(x, 4), fill);
        EXPECT_EQ(canvas.Get(x, 7), fill);
    }
}

// Coverage of the exact line y = y0 + (x - x0) dy / dx at each column: the
// pixel row below the line gets 1 - frac, the next one frac.
void ExpectCoverage(int32_t i_x0, int32_t i_y0, int32_t i_x1, int32_t i_y1, bool i_steep)
{
    Canvas canvas(24, 24, 0xFF000000u);
    const uint32_t white = 0x00FFFFFFu;
    // For a steep line the arguments are swapped on the way in and the lambda swaps them back on
    // reading, so the loop below can treat x as the major axis in both cases.
    if (i_steep)
        canvas.Draw(i_y0, i_x0, i_y1, i_x1, white, true);
    else
        canvas.Draw(i_x0, i_y0, i_x1, i_y1, white, true);
    auto value = [&](int32_t major, int32_t minor) {
        return i_steep ? canvas.Get(minor, major) & 0xFF : canvas.Get(major, minor) & 0xFF;
    };
    const int32_t lo = std::min(i_x0, i_x1), hi = std::max(i_x0, i_x1);
    for (int32_t x = lo; x <= hi; ++x) {
        // For (0, 0) to (20, 7), x = 1 gives y = 0.35: row 0 expects 255 * 0.65 = 165.75 and row 1
        // expects 89.25. The tolerance of 1 leaves room for rounding to a byte.
        const double y = i_y0 + double(x - i_x0) * double(i_y1 - i_y0) / double(i_x1 - i_x0);
        const int32_t row = int32_t(std::floor(y));
        const double frac = y - row;
        EXPECT_NEAR(double(value(x, row)), 255.0 * (1.0 - frac), 1.0) << x;
        if (row + 1 < 24) {
            EXPECT_NEAR(double(value(x, row + 1)), 255.0 * frac, 1.0) << x;
        }
        // Rows next to the covered pair must stay black; the bounds checks keep the reads inside
        // the 24 x 24 picture.
        if (row - 1 >= 0) {
            EXPECT_EQ(value(x, row - 1), 0u) << x;
        }
        if (row + 2 < 24) {
            EXPECT_EQ(value(x, row + 2), 0u) << x;
        }
    }
    EXPECT_EQ(canvas.MarksOutside(), canvas.Outside());
}

TEST(COffscreenHelper, SlopedLinesMatchTheirExactCoverage)
{
    ExpectCoverage(0, 0, 20, 7, false);
    ExpectCoverage(20, 7, 0, 0, false); // either endpoint first
    ExpectCoverage(2, 20, 22, 3, false);
    ExpectCoverage(1, 2, 21, 9, true);  // steep: y is the major axis
    ExpectCoverage(3, 1, 13, 11, true); // 45 degrees steps along y
}

TEST(COffscreenHelper, LinesAreClippedToTheBuffer)
{
    Canvas canvas(10, 8, 0u);
    canvas.Draw(-50, -20, 60, 30, 0x00FFFFFFu, true);
    canvas.Draw(-5, 3, 40, 3, 0x00FFFFFFu, true);
    canvas.Draw(4, -30, 4, 100, 0x00FFFFFFu, true);
    // The x distance here is 4294967294, which does not fit in 32 bits, so clipping has to compute
    // with a wider type.
    canvas.Draw(-2147483647, 0, 2147483647, 7, 0x00FFFFFFu, true);
    EXPECT_EQ(canvas.MarksOutside(), canvas.Outside());
    // Column 9 and rows 0 and 7 are the last pixels inside the clip edges. All four lines are
    // white, so a later line cannot darken an earlier one.
    EXPECT_EQ(canvas.Get(9, 3), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Get(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Get(4, 7), 0xFFFFFFFFu);
}

TEST(COffscreenHelper, LineJustAboveTheTopGivesItsEdgeRowPartialCoverage)
{
    // y runs 0 to -5 over x 0 to 10: at x = 1 the line is at y = -0.5, so
    // row 0 is half covered (never more than fully).
    Canvas canvas(12, 4, 0u);
    canvas.Draw(0, 0, 10, -5, 0x00FFFFFFu, true);
    EXPECT_EQ(canvas.Get(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Get(1, 0), 0xFF808080u);
    EXPECT_EQ(canvas.Get(2, 0), 0xFF000000u); // the line is a whole row above: weight 0
    // At x = 4 the line is at y = -2, so both rows it covers lie above the buffer and the pixel
    // keeps even its fourth byte.
    EXPECT_EQ(canvas.Get(4, 0), 0u);
    EXPECT_EQ(canvas.MarksOutside(), canvas.Outside());
}

TEST(COffscreenHelper, PointAndDegenerateBuffers)
{
    Canvas canvas(5, 5, 0u);
    canvas.Draw(3, 2, 3, 2, 0x00ABCDEFu, true);
    EXPECT_EQ(canvas.Get(3, 2), 0xFFABCDEFu);
    // A point steps along y: its neighbour along x gets weight 0, which
    // still sets the fourth byte.
    EXPECT_EQ(canvas.Get(4, 2), 0xFF000000u);
    EXPECT_EQ(canvas.Get(3, 3), 0u);
    EXPECT_EQ(canvas.Get(2, 2), 0u);
    COffscreenHelper::DrawAntialiasedLine(0, 0, 4, 4, 0xFFFFFFFFu, nullptr, 20, 5, 5, true);
    COffscreenHelper::DrawAntialiasedLine(0, 0, 4, 4, 0xFFFFFFFFu, canvas.Origin(), canvas.RowBytes(), 0, 5, true);
    // This pixel is the start of both refused lines, so its unchanged 0 shows that the zero width
    // drew nothing.
    EXPECT_EQ(canvas.Get(0, 0), 0u);
}
