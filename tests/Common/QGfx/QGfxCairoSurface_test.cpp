// The surface's buffer, pixel fill and transforms.
#include "Common/QGfx/QGfxCairoSurface.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The stride counts bytes, so the row offset is added before the cast to 32-bit words, while i_x
// counts whole pixels. The surface needs a size first, since a fresh one has a null pixel pointer,
// and the coordinates must lie inside it.
uint32_t Word(QGfxCairoSurface& i_surface, int i_x, int i_y)
{
    return reinterpret_cast<const uint32_t*>(i_surface.GetPixels() + i_y * i_surface.GetStride())[i_x];
}

TEST(QGfxCairoSurface, FreshSurfaceHasNothingToDrawInto)
{
    QGfxCairoSurface surface;
    EXPECT_EQ(surface.GetPixels(), nullptr);
    EXPECT_EQ(surface.GetScale(), 1.0);
    EXPECT_EQ(surface.GetPainter()->GetAlpha(), 1.0);
    EXPECT_EQ(surface.GetPainter()->GetOrigin(), QGfxPointF());
    EXPECT_EQ(surface.GetSize(), QGfxSizeF());
}

TEST(QGfxCairoSurface, FillRectCoversEveryTouchedPixel)
{
    QGfxCairoSurface surface;
    surface.SetSize(8, 4);
    // Clearing first gives the pixels outside the next fill a known value to be compared with.
    surface.FillRect(QGfxRectF(0, 0, 8, 4), 0);
    // Horizontally 0.5 to 2.2 touches columns 0, 1 and 2. Vertically 0.5 to 1.0 touches row 0
    // only, because a bottom edge exactly on 1.0 does not reach into row 1.
    surface.FillRect(QGfxRectF(0.5f, 0.5f, 2.2f, 1.0f), 0xFF008FAF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Word(surface, x, y), (y == 0 && x <= 2) ? 0xFF008FAFu : 0u) << x << "," << y;
}

TEST(QGfxCairoSurface, FillRectPastTheEdgesStaysInsideTheBuffer)
{
    QGfxCairoSurface surface;
    surface.SetSize(4, 4);
    surface.FillRect(QGfxRectF(-10, -10, 100, 100), 0x00123456);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Word(surface, x, y), 0x00123456u);
}

// Strides are four bytes per pixel of the allocated width. Going from 100 to 50 keeps 400, but 80
// is then measured against the recorded 50, not the 100 once allocated, so a new buffer with
// stride 320 appears.
TEST(QGfxCairoSurface, ShrinkingKeepsTheAllocationGrowingBeyondTheRecordedSizeReallocates)
{
    QGfxCairoSurface surface;
    surface.SetSize(100, 100);
    EXPECT_EQ(surface.GetStride(), 400u);
    surface.SetSize(50, 50);
    EXPECT_EQ(surface.GetStride(), 400u);
    EXPECT_EQ(surface.GetSize(), QGfxSizeF(50, 50));
    surface.SetSize(80, 80);
    EXPECT_EQ(surface.GetStride(), 320u);
    EXPECT_EQ(surface.GetSize(), QGfxSizeF(80, 80));
}

TEST(QGfxCairoSurface, ZoomPutsTheCentreInTheMiddleOfTheView)
{
    QGfxCairoSurface surface;
    surface.SetSize(300, 200);
    // The mapping is (user - centre) * scale + view / 2, so x = 110 becomes (110 - 100) * 2 + 150
    // = 170.
    surface.Zoom(QGfxPointF(100, 50), 2.0, QGfxSizeF(300, 200));
    EXPECT_EQ(surface.GetScale(), 2.0);
    EXPECT_EQ(surface.UserToDevice(QGfxPointF(100, 50)), QGfxPointF(150, 100));
    EXPECT_EQ(surface.UserToDevice(QGfxPointF(110, 50)), QGfxPointF(170, 100));
    EXPECT_EQ(surface.DeviceToUser(QGfxPointF(150, 100)), QGfxPointF(100, 50));

    // A half-pixel offset is truncated toward zero.
    surface.Zoom(QGfxPointF(0.25f, 0), 1.0, QGfxSizeF(3, 2));
    // Here x works out as 1.5 - 0.25 = 1.25, cut to 1, and y as 2 / 2 = 1.
    EXPECT_EQ(surface.UserToDevice(QGfxPointF(0, 0)), QGfxPointF(1, 1));
}

TEST(QGfxCairoSurface, SetScaleIsAPureScale)
{
    QGfxCairoSurface surface;
    surface.SetSize(10, 10);
    // This leaves a translation behind, so the check below shows that SetScale drops it: (10, 4) *
    // 0.5 is (5, 2) with no offset.
    surface.Zoom(QGfxPointF(100, 50), 2.0, QGfxSizeF(300, 200));
    surface.SetScale(0.5);
    EXPECT_EQ(surface.GetScale(), 0.5);
    EXPECT_EQ(surface.UserToDevice(QGfxPointF(10, 4)), QGfxPointF(5, 2));
}

TEST(QGfxCairoSurface, DrawingUnderZoomLandsOnScaledPixels)
{
    QGfxCairoSurface surface;
    surface.SetSize(16, 16);
    surface.FillRect(QGfxRectF(0, 0, 16, 16), 0);
    surface.SetScale(2.0);
    QGfxPainter* painter = surface.GetPainter();
    painter->SetColor(1, 1, 1, 1);
    painter->DrawRect(QGfxRectF(1, 1, 2, 2), true);
    // Cairo may hold back drawing, so the target is flushed before its memory is read directly.
    cairo_surface_flush(cairo_get_target(static_cast<QGfxPainterCairo*>(painter)->GetContext()));
    // The mask leaves out the top byte and compares colour only. The user rectangle from 1 to 2
    // doubles to device 2 to 4, so pixels 2 and 3 are painted while 1 and 4 stay clear.
    EXPECT_EQ(Word(surface, 2, 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Word(surface, 3, 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Word(surface, 4, 4) & 0xFFFFFF, 0u);
    EXPECT_EQ(Word(surface, 1, 1) & 0xFFFFFF, 0u);
}
} // namespace

namespace
{
TEST(QGfxCairoSurface, EmptyAndNegativeSizesGiveAnEmptySurface)
{
    QGfxCairoSurface surface;
    // The negative width is recorded as 0. Filling and painting must then be harmless, and a later
    // real size must still give a working buffer with stride 4 * 4 = 16.
    surface.SetSize(-5, 0);
    EXPECT_EQ(surface.GetSize(), QGfxSizeF(0, 0));
    surface.FillRect(QGfxRectF(0, 0, 10, 10), 1);
    surface.GetPainter()->DrawRect(QGfxRectF(0, 0, 10, 10), true);
    surface.SetSize(4, 4);
    EXPECT_EQ(surface.GetStride(), 16u);
}
} // namespace
