// The plain rectangle, the click-absorbing rectangle and the mask view on a
// canvas: what they paint and which clicks they take.
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfxViews/QGfxMaskView.h"
#include "Common/QGfxViews/QGfxNoClickRect.h"
#include "Common/QGfxViews/QGfxRect.h"
#include "Support/CanvasFixture.h"
#include "Support/ProbeView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace
{
class PlainViews : public CanvasFixture
{
protected:
    std::vector<std::string> log;
};
} // namespace

TEST_F(PlainViews, NoClickRectTakesThePressAndRectPassesItOn)
{
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 100, 100), new ProbeView("Below", log));
    auto* plain = new QGfxRect(QAttributes());
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 50, 100), plain);
    auto* absorbing = new QGfxNoClickRect(QAttributes());
    canvas.GetRoot()->AddChild(QGfxRectF(50, 0, 100, 100), absorbing);

    // Over the plain rectangle the press falls through to the view below.
    EXPECT_TRUE(Down(10, 10));
    Up(10, 10);
    EXPECT_THAT(log, ElementsAre("Below gesture 1", "Below down 10,10", "Below enter", "Below up 10,10",
                                 "Below gesture 0"));
    log.clear();
    // Over the absorbing one it is taken there.
    EXPECT_TRUE(Down(60, 10));
    EXPECT_EQ(canvas.GetCapture(), absorbing);
    Up(60, 10);
    EXPECT_THAT(log, ElementsAre());
}

TEST_F(PlainViews, RectPaintsItsCurrentBackgroundColour)
{
    auto* rect = new QGfxRect(a_backgroundColor.WithColour(QGfxColor(0, 0, 1, 1)));
    canvas.GetRoot()->AddChild(QGfxRectF(10, 10, 30, 20), rect);
    canvas.RenderRect(QGfxRectF(0, 0, c_width, c_height));
    EXPECT_EQ(PixelAt(10, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(PixelAt(29, 19) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(PixelAt(30, 19) & 0xFFFFFF, 0x008FAFu);
    EXPECT_EQ(PixelAt(29, 20) & 0xFFFFFF, 0x008FAFu);
}

TEST_F(PlainViews, MaskViewPaintsNothingItself)
{
    auto* mask = new QGfxMaskView(a_backgroundColor.WithColour(QGfxColor(1, 1, 1, 1)));
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 50, 50), mask);
    EXPECT_TRUE(mask->IsMask());
    canvas.RenderRect(QGfxRectF(0, 0, c_width, c_height));
    EXPECT_EQ(PixelAt(25, 25) & 0xFFFFFF, 0x008FAFu);
    // A mask nested in a mask clips to both.
    auto* inner = new QGfxMaskView(QAttributes());
    mask->AddChild(QGfxRectF(25, 25, 100, 100), inner);
    auto* fill = new QGfxRect(a_backgroundColor.WithColour(QGfxColor(1, 0, 0, 1)));
    inner->AddChild(QGfxRectF(-25, -25, 100, 100), fill);
    canvas.RenderRect(QGfxRectF(0, 0, c_width, c_height));
    EXPECT_EQ(PixelAt(30, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(10, 10) & 0xFFFFFF, 0x008FAFu);
    EXPECT_EQ(PixelAt(60, 30) & 0xFFFFFF, 0x008FAFu);
}
