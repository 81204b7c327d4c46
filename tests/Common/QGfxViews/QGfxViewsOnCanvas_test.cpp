// The widgets driven through the real canvas: mouse events in device units
// routed by hit testing and capture, hover from mouse moves, animation ticks
// from idle passes on a stepped clock, and the canvas's own painting.
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfxViews/QGfxDiscreteSlider.h"
#include "Common/QGfxViews/QGfxFrame.h"
#include "Common/QGfxViews/QGfxHover.h"
#include "Common/QGfxViews/QGfxPanel.h"
#include "Common/QGfxViews/QGfxSlider.h"
#include "Support/CanvasFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drops the top byte of a pixel, so that colours compare as 0x00RRGGBB whatever that byte holds.
constexpr uint32_t c_rgb = 0x00FFFFFFu;

// Without rounded corners the frame has its full colour up to its edges, so any point inside it
// can be sampled.
QGfxFrame* SquareFrame(const QGfxColor& i_colour)
{
    return new QGfxFrame(QAttributes(a_backgroundColor.WithColour(i_colour), a_cornerRadius.WithInteger(0)));
}

// Reads the canvas's own pixels. They change with rendering, so a test calls RenderAll after its
// idle passes and before it samples a colour.
class ViewsOnCanvas : public CanvasFixture
{
protected:
    void RenderAll() { canvas.RenderRect(QGfxRectF(0, 0, c_width, c_height)); }
    uint32_t Rgb(int i_x, int i_y) { return PixelAt(i_x, i_y) & c_rgb; }
    int Green(int i_x, int i_y) { return static_cast<int>((PixelAt(i_x, i_y) >> 8) & 0xFF); }
    int Blue(int i_x, int i_y) { return static_cast<int>(PixelAt(i_x, i_y) & 0xFF); }
};

TEST_F(ViewsOnCanvas, SliderDragThroughTheCanvas)
{
    auto* slider = new QGfxSlider(a_backgroundColor.WithColour(QGfxColor(0, 0, 1, 1)));
    canvas.GetRoot()->AddChild(QGfxRectF(50, 0, 70, 100), slider);
    // Set before the connection below, so that values can hold nothing but what the drag emits.
    canvas.SetViewValue(slider, 0.25f);
    std::vector<float> values;
    slider->SignalValue().connect([&values](float i_value) { values.push_back(i_value); });

    Move(60, 20);
    IdleAt(60, 20);
    EXPECT_EQ(slider->GetLevel(1), 1.0f) << "entered";
    ASSERT_TRUE(Down(60, 20));
    // The capture is what keeps the drag going: the later move to y 400 is far outside the slider
    // and would not reach it by hit testing.
    EXPECT_EQ(canvas.GetCapture(), slider);
    Move(60, 61);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values[0], 0.75f) << "41 of a travel of 82 from 0.25";
    Move(60, 400);
    EXPECT_EQ(values.back(), 1.0f) << "dragged outside the view and the canvas";
    Up(60, 400);
    EXPECT_EQ(slider->GetValue(), 1.0f);

    // The mouse stays outside the slider while the passes run, so the level can fade from 1 back
    // to 0.65 before the pixels are read.
    for (int i = 0; i < 20; ++i)
        IdleAt(60, 400);
    EXPECT_EQ(slider->GetLevel(0), 0.65f) << "released and left: back to rest";
    RenderAll();
    EXPECT_NEAR(Blue(60, 50), 166, 1) << "track at rest";
    EXPECT_NEAR(Blue(60, 92), 202, 2) << "thumb of value 1 at the bottom";
    EXPECT_NEAR(Blue(60, 8), 166, 1);
}

// A step takes 70 units of vertical movement. From the press at 5, a move to 74 is 69 and gives
// nothing, 75 is 70 and gives one step. Moving sideways or releasing adds none.
TEST_F(ViewsOnCanvas, DiscreteSliderStepsThroughTheCanvas)
{
    auto* slider = new QGfxDiscreteSlider(QAttributes());
    canvas.GetRoot()->AddChild(QGfxRectF(10, 0, 40, 100), slider);
    std::vector<int32_t> steps;
    slider->SignalStep().connect([&steps](int32_t i_step) { steps.push_back(i_step); });
    ASSERT_TRUE(Down(20, 5));
    Move(21, 74);
    EXPECT_TRUE(steps.empty());
    Move(21, 75);
    Move(300, 75);
    Up(300, 75);
    EXPECT_EQ(steps, (std::vector<int32_t>{1}));
    EXPECT_EQ(slider->GetStep(), 1);
}

TEST_F(ViewsOnCanvas, HoverRevealsItsChildWhenTheMouseEnters)
{
    auto* hover = new QGfxHover(QAttributes());
    canvas.GetRoot()->AddChild(QGfxRectF(100, 20, 140, 60), hover);
    hover->AddHoverChild(15, 15, SquareFrame(QGfxColor(1, 1, 1, 1)));
    IdleAt(10, 90);
    RenderAll();
    const uint32_t background = Rgb(120, 40);
    EXPECT_EQ(background, QGfxCanvas::c_backgroundPixel & c_rgb) << "hidden";

    Move(105, 25);
    // A pass that advances the clock by 0 starts the fade, so that the 75 after it are half of 150
    // ms. The fade out below takes 300 ms and is started the same way.
    IdleAt(105, 25, 0);
    IdleAt(105, 25, 75);
    RenderAll();
    EXPECT_NEAR(Green(120, 40), (0x8F + 0xFF) / 2, 2) << "half way through 0.15 s";
    IdleAt(105, 25, 75);
    RenderAll();
    EXPECT_EQ(Rgb(120, 40), c_rgb);
    EXPECT_EQ(Rgb(105, 25), background) << "the hover view itself draws nothing";

    Move(10, 90);
    IdleAt(10, 90, 0);
    IdleAt(10, 90, 150);
    RenderAll();
    EXPECT_NEAR(Green(120, 40), (0x8F + 0xFF) / 2, 2) << "half way through 0.3 s";
    IdleAt(10, 90, 150);
    RenderAll();
    EXPECT_EQ(Rgb(120, 40), background);
}

// The change takes 400 ms in two halves: the old page fades out during the first 200, then the new
// one fades in. At 200 the background shows alone, although GetCurrentPage answers the new page
// from the start.
TEST_F(ViewsOnCanvas, PanelFadesBetweenPagesWhenItsStepIsSet)
{
    auto* panel = new QGfxPanel(QAttributes());
    canvas.GetRoot()->AddChild(QGfxRectF(0, 0, 100, 100), panel);
    QGfxView* first = panel->GetPage(0);
    QGfxView* second = panel->GetPage(1);
    first->AddChild(first->GetBounds(1), SquareFrame(QGfxColor(1, 0, 0, 1)));
    second->AddChild(second->GetBounds(1), SquareFrame(QGfxColor(0, 0, 1, 1)));
    panel->ShowPage(0);
    IdleAt(150, 90);
    RenderAll();
    EXPECT_EQ(Rgb(50, 50), 0xFF0000u);

    canvas.SetViewStep(panel, 1);
    EXPECT_EQ(panel->GetCurrentPage(), 1);
    IdleAt(150, 90, 0);
    IdleAt(150, 90, 200);
    RenderAll();
    EXPECT_EQ(Rgb(50, 50), QGfxCanvas::c_backgroundPixel & c_rgb) << "old page out, new one not yet in";
    IdleAt(150, 90, 200);
    RenderAll();
    EXPECT_EQ(Rgb(50, 50), 0x0000FFu);
}
} // namespace
