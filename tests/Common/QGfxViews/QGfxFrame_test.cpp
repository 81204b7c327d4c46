// The frame's rounded rectangle on the pixels of a small surface, its corner
// radius attribute, its indifference to the highlight, and making frames by
// name.
#include "Common/QGfxViews/QGfxFrame.h"
#include "Common/QGfxViews/QGfxPaddedFrame.h"

#include "../QGfx/FakeViewCanvas.h"
#include "Common/QGfx/QAttributeKeys.h"
#include "ViewTreePicture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Expected colours are compared as whole words with red in bits 16 to 23, blue in the lowest byte
// and a zero top byte. Black is what the picture holds wherever nothing was drawn.
constexpr uint32_t c_red = 0x00FF0000;
constexpr uint32_t c_black = 0x00000000;
const QGfxColor c_opaqueRed(1.0, 0.0, 0.0, 1.0);

// Each test gets its own canvas and 64 x 64 picture, adds a frame, paints the tree from the root
// and reads single pixels back.
class FrameTest : public ::testing::Test
{
protected:
    // A 40 x 30 frame with its top-left corner at (10, 10).
    QGfxFrame* Add(const QAttributes& i_attributes)
    {
        // The red background is combined with the test's own attributes, so a test names only what
        // it varies, and a pixel well inside or outside the frame is plain red or black.
        auto* frame = new QGfxFrame(QAttributes(a_backgroundColor.WithColour(c_opaqueRed), i_attributes));
        // The rectangle is left, top, right, bottom, and the far edges are exclusive: the frame
        // covers x 10 to 49 and y 10 to 39.
        canvas.Root().AddChild(QGfxRectF(10, 10, 50, 40), frame);
        return frame;
    }

    FakeViewCanvas canvas;
    ViewTreePicture picture{64, 64};
};

TEST_F(FrameTest, DrawsARoundedRectangleOfRadiusNineByDefault)
{
    QGfxFrame* frame = Add(QAttributes());
    EXPECT_EQ(frame->GetCornerRadius(), 9);
    picture.Paint(&canvas.Root());
    EXPECT_EQ(picture.Pixel(30, 25), c_red) << "inside";
    EXPECT_EQ(picture.Pixel(30, 10), c_red) << "top edge away from the corners";
    EXPECT_EQ(picture.Pixel(10, 25), c_red) << "left edge away from the corners";
    // The corner pixels lie outside a quarter circle of radius 9 whose
    // centre is 9 in from both edges.
    EXPECT_EQ(picture.Pixel(10, 10), c_black);
    EXPECT_EQ(picture.Pixel(49, 10), c_black);
    EXPECT_EQ(picture.Pixel(10, 39), c_black);
    EXPECT_EQ(picture.Pixel(49, 39), c_black);
    EXPECT_EQ(picture.Pixel(11, 11), c_black) << "distance from the centre about 10.6";
    // Distances run from the pixel's middle to the circle's centre at (19, 19): 4.5 each way gives
    // about 6.4, inside radius 9, while (11, 11) is 7.5 each way and falls outside.
    EXPECT_EQ(picture.Pixel(14, 14), c_red) << "distance from the centre about 6.4";
    EXPECT_EQ(picture.Pixel(9, 25), c_black) << "nothing outside the bounds";
    EXPECT_EQ(picture.Pixel(50, 25), c_black);
}

TEST_F(FrameTest, RadiusZeroGivesSquareCorners)
{
    // An explicit 0 has to be told apart from an absent attribute, which gives 9.
    QGfxFrame* frame = Add(a_cornerRadius.WithInteger(0));
    EXPECT_EQ(frame->GetCornerRadius(), 0);
    picture.Paint(&canvas.Root());
    EXPECT_EQ(picture.Pixel(10, 10), c_red);
    EXPECT_EQ(picture.Pixel(49, 39), c_red);
    EXPECT_EQ(picture.Pixel(9, 9), c_black);
    EXPECT_EQ(picture.Pixel(50, 40), c_black);
}

TEST_F(FrameTest, TheHighlightPlaysNoPartInTheFrame)
{
    QGfxFrame* frame = Add(a_highlightOff.WithNumber(0.2));
    EXPECT_EQ(frame->GetRestLevel(), 0.65f) << "a frame does not read a_highlightOff";
    EXPECT_EQ(canvas.Manager().GetHeldCount(), 0u);
    canvas.TickAt(0);
    picture.Paint(&canvas.Root());
    const uint32_t atRest = picture.Pixel(30, 25);

    QGfxCanvasEvent event;
    frame->OnMouseEnter(event);
    // The first tick only starts the transition's clock; the second comes 190 ms later, past the
    // 0.11 s that entering takes.
    canvas.TickAt(10);
    canvas.TickAt(200);
    EXPECT_EQ(frame->GetLevel(0), 1.0f) << "the level still follows the mouse";
    picture.Paint(&canvas.Root());
    EXPECT_EQ(picture.Pixel(30, 25), atRest);
    // Without this check the test would also pass if both paintings were wrong in the same way.
    EXPECT_EQ(atRest, c_red);
}

TEST_F(FrameTest, DrawsTheCurrentBackgroundColour)
{
    QGfxFrame* frame = Add(QAttributes());
    // No tick runs before painting, so the colour must be read when drawing and not kept from the
    // construction attributes.
    frame->BackgroundColor().Set(QGfxColor(0.0, 0.0, 1.0, 1.0), 0);
    picture.Paint(&canvas.Root());
    EXPECT_EQ(picture.Pixel(30, 25), 0x000000FFu);
}

TEST(FrameInstanceTest, CreateInstanceMakesIndependentFramesWithEmptyAttributes)
{
    std::unique_ptr<QGfxView> first(QGfxFrame::CreateInstance());
    std::unique_ptr<QGfxView> second(QGfxFrame::CreateInstance());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    auto* frame = dynamic_cast<QGfxFrame*>(first.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetAttributes().Size(), 0u);
    EXPECT_EQ(second->GetAttributes().Size(), 0u);
    EXPECT_EQ(frame->GetCornerRadius(), 9);
    frame->SetAttributes(a_cornerRadius.WithInteger(3));
    // No canvas attaches this frame, so the test applies the attributes itself.
    frame->ApplyAttributes(frame->GetAttributes());
    EXPECT_EQ(frame->GetCornerRadius(), 3);
    EXPECT_EQ(static_cast<QGfxFrame*>(second.get())->GetCornerRadius(), 9);
}

TEST_F(FrameTest, PaddedFrameDrawsLikeAFrameWithoutBindMargins)
{
    auto* padded = new QGfxPaddedFrame(QAttributes(a_backgroundColor.WithColour(c_opaqueRed), a_cornerRadius.WithInteger(0)));
    padded->SetBindMargins(0, 0, 0, 0);
    QGfxView* holder = canvas.Root().AddChild(QGfxRectF(10, 10, 30, 30), new QGfxView(QAttributes()));
    // The 5 x 5 rectangle is deliberately wrong: with margins of 0 the binding must replace it
    // with the holder's full 20 x 20.
    holder->AddChild(QGfxRectF(0, 0, 5, 5), padded);
    int32_t margins[4];
    padded->GetBindMargins(margins);
    EXPECT_EQ(margins[0], 0);
    EXPECT_EQ(padded->GetFrame(1), QGfxRectF(0, 0, 20, 20)) << "bound to all four edges of its parent";
    picture.Paint(&canvas.Root());
    EXPECT_EQ(picture.Pixel(10, 10), c_red);
    EXPECT_EQ(picture.Pixel(29, 29), c_red);
    EXPECT_EQ(picture.Pixel(30, 30), c_black);
}
} // namespace
