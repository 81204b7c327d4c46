// The discrete slider: steps per 70 units vertically and 100 horizontally
// in canvas units, the orientation from the attribute or the first drag,
// reverse direction, and what is not emitted.
#include "Common/QGfxViews/QGfxDiscreteSlider.h"

#include "../QGfx/FakeViewCanvas.h"
#include "Common/QGfx/QAttributeKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Sends mouse presses and drags straight to a slider on a fake canvas and records the steps it
// emits. A drag is measured from the press: the distance along the slider's axis, divided by the
// units per step and truncated, is added to the step held at the press. The result is kept at 0 or
// above and emitted when it differs from the current step. Each test adds its slider first and
// presses before it drags.
class DiscreteSliderTest : public ::testing::Test
{
protected:
    // The size matters to the tests: without an orientation attribute a taller slider becomes
    // vertical, and a wider or square one horizontal.
    QGfxDiscreteSlider* Add(float i_width, float i_height, const QAttributes& i_attributes = QAttributes())
    {
        slider = new QGfxDiscreteSlider(i_attributes);
        canvas.Root().AddChild(QGfxRectF(10, 10, 10 + i_width, 10 + i_height), slider);
        slider->SignalStep().connect([this](int32_t i_step) { emitted.push_back(i_step); });
        return slider;
    }

    // Canvas positions count; the view-local ones are set far off to show it.
    static QGfxCanvasEvent At(float i_canvasX, float i_canvasY)
    {
        QGfxCanvasEvent event;
        event.canvasX = i_canvasX;
        event.canvasY = i_canvasY;
        // These local positions never change, so a slider that read them would see a distance of
        // zero in every drag.
        event.x = -5000.0f;
        event.y = 5000.0f;
        return event;
    }

    // The press sets the point and the step that later drags count from, and the slider has to
    // accept it by returning true.
    void Press(float i_x = 30, float i_y = 30) { EXPECT_TRUE(slider->OnMouseDown(At(i_x, i_y))); }
    void DragTo(float i_x, float i_y) { slider->OnMouseDrag(At(i_x, i_y)); }

    FakeViewCanvas canvas;
    QGfxDiscreteSlider* slider = nullptr;
    std::vector<int32_t> emitted;
};

TEST_F(DiscreteSliderTest, OneStepPerSeventyUnitsVertically)
{
    Add(50, 200);
    Press();
    DragTo(30, 30 + 69);
    EXPECT_TRUE(emitted.empty()) << "69 is no step";
    DragTo(30, 30 + 69.9f);
    EXPECT_TRUE(emitted.empty()) << "the distance is truncated";
    // The jump in x is ignored because the slider is vertical; 70 / 70 gives exactly one step.
    DragTo(500, 30 + 70);
    EXPECT_EQ(emitted, (std::vector<int32_t>{1}));
    EXPECT_EQ(slider->GetStep(), 1) << "the recorder stores the step";
    DragTo(30, 30 + 139);
    EXPECT_EQ(emitted.size(), 1u) << "still one step from the press";
    DragTo(30, 30 + 140);
    EXPECT_EQ(emitted, (std::vector<int32_t>{1, 2}));
    // 10 / 70 truncates to 0 steps from the press, so the slider returns to 0 at once instead of
    // counting down from 2.
    DragTo(30, 30 + 10);
    EXPECT_EQ(emitted, (std::vector<int32_t>{1, 2, 0})) << "back to the step at the press";
    EXPECT_EQ(slider->GetOrientation(), QGfxDiscreteSlider::e_vertical);
}

TEST_F(DiscreteSliderTest, NothingBelowStepZero)
{
    Add(50, 200);
    Press();
    // One step up would be -1, which is held at 0. That equals the current step, so nothing is
    // emitted.
    DragTo(30, 30 - 70);
    DragTo(30, 30 - 500);
    EXPECT_TRUE(emitted.empty());
    EXPECT_EQ(slider->GetStep(), 0);
}

TEST_F(DiscreteSliderTest, HorizontalStepsOncePerHundredAndNotAgainAtTheSameDistance)
{
    Add(200, 50);
    // Storing a step emits nothing. It is the base of the drag: 250 / 100 truncates to 2, and 2 +
    // 2 gives the 4 below.
    slider->StoreStep(2);
    Press();
    DragTo(30 + 250, 30);
    DragTo(30 + 250, 30);
    DragTo(30 + 299, 400);
    EXPECT_EQ(emitted, (std::vector<int32_t>{4}));
    DragTo(30 - 250, 30);
    EXPECT_EQ(emitted, (std::vector<int32_t>{4, 0})) << "-250 truncates to -2 steps";
    EXPECT_EQ(slider->GetOrientation(), QGfxDiscreteSlider::e_horizontal);
}

TEST_F(DiscreteSliderTest, TheFirstDragFixesTheOrientation)
{
    Add(50, 200);
    EXPECT_EQ(slider->GetOrientation(), QGfxDiscreteSlider::e_undecided);
    Press();
    // A drag without movement is enough to settle the orientation from the size, here 50 by 200.
    DragTo(30, 30);
    EXPECT_EQ(slider->GetOrientation(), QGfxDiscreteSlider::e_vertical);
    slider->SetSize(400, 50);
    // The new size takes effect with a tick, so without it the next press would still meet the old
    // shape and prove nothing.
    canvas.TickAt(0);
    ASSERT_EQ(slider->GetSize(0), QGfxSizeF(400, 50));
    Press();
    DragTo(30 + 300, 30);
    EXPECT_TRUE(emitted.empty()) << "still vertical: sideways movement is no step";
    DragTo(30, 30 + 70);
    EXPECT_EQ(emitted, (std::vector<int32_t>{1}));
}

TEST_F(DiscreteSliderTest, SquareIsHorizontal)
{
    Add(60, 60);
    Press();
    DragTo(30 + 100, 30);
    EXPECT_EQ(emitted, (std::vector<int32_t>{1}));
}

TEST_F(DiscreteSliderTest, TheOrientationAttributeWins)
{
    // The attribute decides at construction, before a drag, and overrides the tall shape that
    // would make the slider vertical.
    Add(50, 200, a_orientation.WithInteger(2));
    EXPECT_EQ(slider->GetOrientation(), QGfxDiscreteSlider::e_horizontal);
    Press();
    DragTo(30, 30 + 200);
    EXPECT_TRUE(emitted.empty());
    DragTo(30 + 100, 30);
    EXPECT_EQ(emitted, (std::vector<int32_t>{1}));
}

TEST_F(DiscreteSliderTest, ReverseDirectionCountsTheOtherWay)
{
    Add(50, 200, a_reverseDirection);
    slider->StoreStep(5);
    Press();
    // -140 is -2 steps, reversed to +2, so 5 becomes 7. The drag to +350 is then 5 steps down from
    // the step at the press, which ends at 0.
    DragTo(30, 30 - 140);
    EXPECT_EQ(emitted, (std::vector<int32_t>{7}));
    DragTo(30, 30 + 350);
    EXPECT_EQ(emitted, (std::vector<int32_t>{7, 0}));
    DragTo(30, 30 + 420);
    EXPECT_EQ(emitted.size(), 2u) << "nothing below 0";
}

TEST_F(DiscreteSliderTest, TheHighlighterTransitionsStay)
{
    Add(50, 200, a_highlightOff.WithNumber(0.25));
    // Ticks carry absolute times. The first one leaves the level at the resting 0.25, and by 120,
    // after the pointer has entered, it has risen to full.
    canvas.TickAt(0);
    EXPECT_EQ(slider->GetLevel(0), 0.25f);
    QGfxCanvasEvent event;
    slider->OnMouseEnter(event);
    canvas.TickAt(10);
    canvas.TickAt(120);
    EXPECT_EQ(slider->GetLevel(0), 1.0f);
}
} // namespace
