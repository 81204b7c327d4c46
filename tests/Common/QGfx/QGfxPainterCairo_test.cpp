// Drawing through the painter into a small surface, checked pixel by pixel.
#include "Common/QGfx/QGfxCairoSurface.h"
#include "Common/QGfx/QGfxPainterCairo.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// The top byte is zero because Pixel() masks it off before comparing.
constexpr uint32_t c_black = 0x00000000;

// A premultiplied ARGB picture held in a vector, honouring SetStride.
class TestImage : public IQGfxImage
{
public:
    TestImage(uint32_t i_width, uint32_t i_height, uint32_t i_pixel)
        : m_width(i_width), m_height(i_height), m_pixel(i_pixel)
    {
        // This call allocates and fills the bytes, and it also raises strideCalls to 1 before any
        // painter sees the image.
        SetStride(i_width * 4);
    }
    uint32_t GetWidth() const override { return m_width; }
    uint32_t GetHeight() const override { return m_height; }
    unsigned char* GetPixels() override { return m_bytes.data(); }
    void SetStride(uint32_t i_stride) override
    {
        ++strideCalls;
        // The picture is rebuilt from its single pixel value instead of moving rows, so padding
        // bytes are zero. The assignment may reallocate, so a pointer from GetPixels() must be
        // fetched again after a stride change. The stride must be at least width x 4 for the rows
        // to fit.
        m_bytes.assign(static_cast<std::size_t>(i_stride) * m_height, 0);
        for (uint32_t y = 0; y < m_height; ++y)
            for (uint32_t x = 0; x < m_width; ++x)
                *reinterpret_cast<uint32_t*>(&m_bytes[y * i_stride + x * 4]) = m_pixel;
    }
    int strideCalls = 0;

private:
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_pixel;
    std::vector<unsigned char> m_bytes;
};

class PainterTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so origin, colour, opacity and clip never
    // carry over from one test to the next.
    void SetUp() override
    {
        surface.SetSize(32, 32);
        surface.FillRect(QGfxRectF(0, 0, 32, 32), c_black);
        painter = surface.GetPainter();
    }

    // The colour of a pixel; the top byte carries nothing.
    uint32_t Pixel(int i_x, int i_y)
    {
        // Cairo may hold drawing back; the flush completes it so that the memory read below is
        // current.
        cairo_surface_flush(cairo_get_target(Context()));
        const auto* row = reinterpret_cast<const uint32_t*>(surface.GetPixels() + i_y * surface.GetStride());
        return row[i_x] & 0x00FFFFFFu;
    }
    int Red(int i_x, int i_y) { return static_cast<int>((Pixel(i_x, i_y) >> 16) & 0xFF); }
    int Green(int i_x, int i_y) { return static_cast<int>((Pixel(i_x, i_y) >> 8) & 0xFF); }
    int Blue(int i_x, int i_y) { return static_cast<int>(Pixel(i_x, i_y) & 0xFF); }
    // The cast is unchecked and relies on the surface handing out a cairo painter.
    cairo_t* Context() { return static_cast<QGfxPainterCairo*>(painter)->GetContext(); }

    // Pixels of the whole surface that are not black.
    int LitCount()
    {
        // A pixel with even slight coverage counts as lit, so an exact count needs shapes whose
        // edges lie on pixel boundaries.
        int lit = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                lit += Pixel(x, y) != c_black ? 1 : 0;
        return lit;
    }

    QGfxCairoSurface surface;
    QGfxPainter* painter = nullptr;
};

TEST_F(PainterTest, FilledRectangleLandsAtTheOriginPlusItsCoordinates)
{
    painter->SetOrigin(QGfxPointF(10, 20));
    painter->SetColor(1, 0, 0, 1);
    painter->DrawRect(QGfxRectF(0, 0, 5, 5), true);
    for (int y = 18; y < 28; ++y)
        for (int x = 8; x < 18; ++x)
        {
            // Right and bottom edges are exclusive: origin 10 plus 0 to 5 covers columns 10 to 14.
            // The scan goes a few pixels further on each side to catch spilling.
            const bool inside = x >= 10 && x < 15 && y >= 20 && y < 25;
            EXPECT_EQ(Pixel(x, y), inside ? 0xFF0000u : c_black) << x << "," << y;
        }
}

TEST_F(PainterTest, StrokedRectangleColoursItsBorderOnly)
{
    painter->SetColor(QGfxColor(0, 1, 0, 1));
    painter->SetLineWidth(1.0);
    // With a width of 1, an edge at 2.5 covers 2.0 to 3.0, which is exactly pixel 2, and the edge
    // at 9.5 covers pixel 9. On whole coordinates the line would straddle two pixels and blend,
    // and the exact colours below would not hold.
    painter->DrawRect(QGfxRectF(2.5f, 2.5f, 9.5f, 9.5f), false);
    for (int i = 2; i <= 9; ++i)
    {
        EXPECT_EQ(Pixel(i, 2), 0x00FF00u) << i;
        EXPECT_EQ(Pixel(i, 9), 0x00FF00u) << i;
        EXPECT_EQ(Pixel(2, i), 0x00FF00u) << i;
        EXPECT_EQ(Pixel(9, i), 0x00FF00u) << i;
    }
    EXPECT_EQ(Pixel(5, 5), c_black);
    EXPECT_EQ(Pixel(1, 1), c_black);
    EXPECT_EQ(Pixel(10, 10), c_black);
}

TEST_F(PainterTest, ArcFillsADiscAroundTheShiftedCentre)
{
    painter->SetOrigin(QGfxPointF(4, 4));
    painter->SetColor(0, 0, 1, 1);
    painter->NewPath();
    painter->Arc(QGfxPointF(12, 12), 8.0, 0.0, 2.0 * M_PI, true);
    painter->CloseAndFill();
    // Centre (16, 16) in pixels; pixel centres at distance below 7.5 are
    // fully inside, those beyond 8.5 fully outside.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            // Measured from the pixel's centre. A pixel reaches about 0.7 from there, so those
            // between 7.3 and 8.7 may be partly covered by the circle's edge and are left
            // unchecked.
            const double d = std::hypot(x + 0.5 - 16.0, y + 0.5 - 16.0);
            if (d < 7.3)
            {
                EXPECT_EQ(Pixel(x, y), 0x0000FFu) << x << "," << y;
            }
            else if (d > 8.7)
            {
                EXPECT_EQ(Pixel(x, y), c_black) << x << "," << y;
            }
        }
}

TEST_F(PainterTest, NegativeArcGoesTheOtherWayRound)
{
    // From 0 to pi/2: clockwise (downward y) covers the lower-right quarter;
    // the negative direction covers the other three quarters.
    painter->SetColor(1, 1, 1, 1);
    painter->NewPath();
    // Starting at the centre makes the closed shape a pie slice. Without it the closing line would
    // run straight from (16, 26) to (26, 16), and pixel (20, 20), on the centre's side of that
    // line, would be filled too.
    painter->MoveTo(QGfxPointF(16, 16));
    painter->Arc(QGfxPointF(16, 16), 10.0, 0.0, M_PI / 2.0, false);
    painter->CloseAndFill();
    EXPECT_EQ(Pixel(20, 20), c_black);
    EXPECT_EQ(Pixel(11, 11), 0xFFFFFFu);
    EXPECT_EQ(Pixel(20, 11), 0xFFFFFFu);
}

TEST_F(PainterTest, ClipRectLimitsLaterDrawingUntilRestore)
{
    painter->Save();
    painter->SetOrigin(QGfxPointF(2, 2));
    painter->NewPath();
    painter->ClipRect(QGfxRectF(0, 0, 4, 3));
    // Moving the origin back must not move the clip, which stays at columns 2 to 5 and rows 2 to
    // 4: 4 x 3 = 12 pixels.
    painter->SetOrigin(QGfxPointF());
    painter->SetColor(1, 1, 1, 1);
    painter->DrawRect(QGfxRectF(0, 0, 32, 32), true);
    EXPECT_EQ(LitCount(), 12);
    EXPECT_EQ(Pixel(2, 2), 0xFFFFFFu);
    EXPECT_EQ(Pixel(5, 4), 0xFFFFFFu);
    EXPECT_EQ(Pixel(6, 4), c_black);
    EXPECT_EQ(Pixel(5, 5), c_black);
    painter->Restore();
    // Setting the colour again keeps the check independent of which source is current after
    // Restore().
    painter->SetColor(1, 1, 1, 1);
    // This pixel lies outside the old clip, so it lights up only if Restore() removed it.
    painter->DrawRect(QGfxRectF(20, 20, 21, 21), true);
    EXPECT_EQ(Pixel(20, 20), 0xFFFFFFu);
}

TEST_F(PainterTest, OpacityScalesTheAlphaOfColoursSetAfterIt)
{
    painter->SetAlpha(0.5);
    painter->SetColor(1, 1, 1, 0.8);
    double r, g, b, a;
    ASSERT_EQ(cairo_pattern_get_rgba(cairo_get_source(Context()), &r, &g, &b, &a), CAIRO_STATUS_SUCCESS);
    // The opacity is multiplied in when the colour is set: 0.5 x 0.8 = 0.4.
    EXPECT_NEAR(a, 0.4, 1e-9);
    painter->SetAlpha(1.0);
    cairo_pattern_get_rgba(cairo_get_source(Context()), &r, &g, &b, &a);
    EXPECT_NEAR(a, 0.4, 1e-9) << "the source already set keeps its alpha";
    painter->DrawRect(QGfxRectF(0, 0, 1, 1), true);
    // Over black the red is 0.4 x 255 = 102; the tolerance allows for rounding.
    EXPECT_NEAR(Red(0, 0), 0.4 * 255, 1.0);
}

TEST_F(PainterTest, RoundedRectangleLeavesTheCornersOut)
{
    painter->SetColor(1, 1, 1, 1);
    painter->NewPath();
    painter->DrawRoundRect(QGfxRectF(0, 0, 20, 20), 6.0, true);
    // The corner arc has its centre at (6, 6). Even the nearest point of this pixel, (1, 1), is
    // about 7.07 away, beyond the radius of 6, so the pixel stays exactly black.
    EXPECT_EQ(Pixel(0, 0), c_black);
    EXPECT_EQ(Pixel(19, 19), c_black);
    EXPECT_EQ(Pixel(10, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(0, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(20, 10), c_black);
}

TEST_F(PainterTest, HitTestAsksTheCurrentPathAtTheShiftedPoint)
{
    painter->SetOrigin(QGfxPointF(10, 10));
    painter->RectPath(QGfxRectF(0, 0, 5, 5));
    // Both the path and the asked point are shifted: (2, 2) becomes (12, 12) inside the square
    // from 10 to 15, and (6, 2) becomes (16, 12) outside it.
    EXPECT_TRUE(painter->HitTest(QGfxPointF(2, 2)));
    EXPECT_FALSE(painter->HitTest(QGfxPointF(6, 2)));
    EXPECT_EQ(LitCount(), 0) << "a path alone draws nothing";
}

TEST_F(PainterTest, AlphaMaskPaintsTheSourceByCoverage)
{
    // A 3 x 2 mask with a row length of 3 (the stride is 4).
    const unsigned char coverage[] = {255, 0, 128, 0, 255, 0};
    painter->SetOrigin(QGfxPointF(1, 1));
    painter->SetColor(1, 1, 1, 1);
    // The mask's first pixel lands at (1 + 4, 1 + 5) = (5, 6). If the rows were read with the
    // stride of 4 instead of their own length of 3, the 255 of the second row would show up at (5,
    // 7) instead of (6, 7).
    painter->DrawMask(QGfxPointF(4, 5), coverage, 3, 3, 2);
    EXPECT_EQ(Pixel(5, 6), 0xFFFFFFu);
    EXPECT_EQ(Pixel(6, 6), c_black);
    EXPECT_NEAR(Red(7, 6), 128, 1);
    EXPECT_EQ(Pixel(5, 7), c_black);
    EXPECT_EQ(Pixel(6, 7), 0xFFFFFFu);
    EXPECT_EQ(Pixel(7, 7), c_black);
    EXPECT_EQ(LitCount(), 3);
}

TEST_F(PainterTest, MasksOfAnySizeDrawWhole)
{
    // 20 x 52 needs 1040 bytes of mask: larger glyphs than a small fixed
    // buffer holds must still draw, down to their last row.
    for (const int height : {51, 52, 30})
    {
        surface.FillRect(QGfxRectF(0, 0, 32, 32), c_black);
        std::vector<unsigned char> coverage(20 * height, 255);
        // Puts the mask's last row on surface row 31. A height of 52 starts at -20, so its upper
        // 20 rows fall outside and 20 x 32 = 640 pixels are lit.
        painter->SetOrigin(QGfxPointF(0, 32 - height));
        painter->SetColor(1, 1, 1, 1);
        testing::internal::CaptureStdout();
        painter->DrawMask(QGfxPointF(), coverage.data(), 20, 20, height);
        // Drawing must print nothing. Fetching the text also ends the capture, which has to happen
        // before the next round starts another.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(LitCount(), 20 * std::min(height, 32)) << height;
        EXPECT_EQ(Pixel(19, 31), 0xFFFFFFu) << height;
        EXPECT_EQ(Pixel(20, 31), c_black) << height;
    }
}

TEST_F(PainterTest, BitmapIgnoresOpacityAndImageBlendsPremultipliedWithIt)
{
    // The top byte is 0, so a painter that honoured it as alpha would draw nothing; the colour
    // must arrive whole despite that and the halved opacity.
    const uint32_t bitmap[4] = {0x00336699, 0x00336699, 0x00336699, 0x00336699};
    painter->SetAlpha(0.5);
    painter->DrawBitmap(QGfxPointF(0, 0), reinterpret_cast<const unsigned char*>(bitmap), 8, 2, 2);
    EXPECT_EQ(Pixel(1, 1), 0x336699u);

    // Half-transparent red, premultiplied: alpha 0x80, red 0x80. Over white
    // at opacity 0.5 the painted alpha is 0.251 and the red 0.251, so
    // red = 0.251 + 1 x 0.749 = 1, green = blue = 0.749.
    surface.FillRect(QGfxRectF(10, 10, 20, 20), 0x00FFFFFF);
    TestImage image(4, 4, 0x80800000);
    painter->SetOrigin(QGfxPointF(8, 8));
    painter->DrawImage(QGfxPointF(4, 4), image);
    // One of the two calls came from the image's own constructor, so at least one must come from
    // the painter.
    EXPECT_GE(image.strideCalls, 2) << "the painter lays the rows out with cairo's stride";
    const double a = (128.0 / 255.0) * 0.5;
    EXPECT_NEAR(Red(13, 13), 255, 1);
    // About 0.749 x 255 = 191: the white background shows through. The image covers pixels 12 to
    // 15 (8 + 4 onwards), so (16, 16) below is untouched white.
    EXPECT_NEAR(Green(13, 13), (1.0 - a) * 255.0, 1.5);
    EXPECT_NEAR(Blue(15, 15), (1.0 - a) * 255.0, 1.5);
    EXPECT_EQ(Pixel(16, 16), 0xFFFFFFu);

    // Fully opaque: the premultiplied colour replaces the background.
    painter->SetAlpha(1.0);
    TestImage opaque(2, 2, 0xFF00FF00);
    painter->SetOrigin(QGfxPointF());
    painter->DrawImage(QGfxPointF(20, 20), opaque);
    EXPECT_EQ(Pixel(21, 21), 0x00FF00u);
}

TEST_F(PainterTest, PaintingAWrappedImageLeavesTheColourSourceInPlace)
{
    painter->SetColor(0, 0, 1, 1);
    {
        TestImage image(2, 2, 0xFFFF0000);
        painter->DrawImage(QGfxPointF(), image);
    }
    // The image is gone; a fill with the current source must still use blue.
    painter->DrawRect(QGfxRectF(5, 5, 6, 6), true);
    // A source still bound to the image would give something other than blue here.
    EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
}
} // namespace
