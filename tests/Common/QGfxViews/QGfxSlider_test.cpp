// The drawn slider: values from drags (coarse and fine factors, reverse
// direction, both ends, either orientation), sliders too short to drag, and
// the track and thumb on the pixels of a small surface.
#include "Common/QGfxViews/QGfxSlider.h"

#include "../QGfx/FakeViewCanvas.h"
#include "Common/QGfx/QAttributeKeys.h"
#include "ViewTreePicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Keeps one slider under the fake canvas root and collects what it emits in emitted. A test has to
// call Add before Drag or any use of slider, because the pointer starts out null.
class SliderTest : public ::testing::Test
{
protected:
    // Gives the slider a frame at the origin and connects the collector at once, so emitted holds
    // every value from then on. Neither StoreValue nor a press adds to it, as the test with three
    // unchanged drags shows.
    QGfxSlider* Add(float i_width, float i_height, const QAttributes& i_attributes = QAttributes())
    {
        slider = new QGfxSlider(i_attributes);
        canvas.Root().AddChild(QGfxRectF(0, 0, i_width, i_height), slider);
        slider->SignalValue().connect([this](float i_value) { emitted.push_back(i_value); });
        return slider;
    }

    static QGfxCanvasEvent At(float i_x, float i_y, uint32_t i_modifiers = 0)
    {
        QGfxCanvasEvent event;
        event.x = i_x;
        event.y = i_y;
        // Canvas positions far away: the slider measures in its own units.
        event.canvasX = i_x + 1000.0f;
        event.canvasY = i_y - 1000.0f;
        event.modifiers = i_modifiers;
        return event;
    }

    // Presses at (x, y), drags by (dx, dy) and answers the one value emitted.
    float Drag(float i_x, float i_y, float i_dx, float i_dy, uint32_t i_modifiers = 0)
    {
        // Values of earlier drags would spoil the count below, so one test can call Drag several
        // times.
        emitted.clear();
        EXPECT_TRUE(slider->OnMouseDown(At(i_x, i_y)));
        slider->OnMouseDrag(At(i_x + i_dx, i_y + i_dy, i_modifiers));
        EXPECT_EQ(emitted.size(), 1u);
        // EXPECT_EQ does not leave the function, so an empty list still gets here, and back() on
        // it would be undefined. NAN equals no number, so the caller's comparison fails as well.
        return emitted.empty() ? NAN : emitted.back();
    }

    FakeViewCanvas canvas;
    QGfxSlider* slider = nullptr;
    std::vector<float> emitted;
};

// One drag of the table: the value stored before the press, the distance moved since the press,
// and the value that has to come out. The modifiers go with the drag event, not with the press.
struct DragCase
{
    const char* what;
    float width;
    float height;
    float valueAtPress;
    float dx;
    float dy;
    uint32_t modifiers;
    bool reverse;
    float expected;
};

TEST_F(SliderTest, DragsProduceValuesRelativeToThePress)
{
    // The travel is the length less 18. A length of 100 leaves 82, so a move of 41 changes the
    // value by 41 / 82 = 0.5, from 0.25 to 0.75; the fine factor 3 cuts that change to a third.
    // The square of 50 leaves 32, so 16 is half its range. Results are clamped: 500 / 82 is about
    // 6.1 and still ends at 1.
    const DragCase cases[] = {
        {"vertical, 100 high, travel 82", 20, 100, 0.25f, 0, 41, 0, false, 0.75f},
        {"command key: fine factor 3", 20, 100, 0.25f, 0, 41, QGfxCanvasEvent::e_command, false, 0.25f + 0.5f / 3.0f},
        {"other modifiers keep the coarse factor", 20, 100, 0.25f, 0, 41,
         QGfxCanvasEvent::e_shift | QGfxCanvasEvent::e_option, false, 0.75f},
        {"vertical ignores sideways movement", 20, 100, 0.25f, 300, 0, 0, false, 0.25f},
        {"upwards lowers the value", 20, 100, 0.75f, 0, -41, 0, false, 0.25f},
        {"past the top end", 20, 100, 0.25f, 0, -500, 0, false, 0.0f},
        {"past the bottom end", 20, 100, 0.25f, 0, 500, 0, false, 1.0f},
        {"horizontal, 100 wide", 100, 20, 0.0f, 41, 0, 0, false, 0.5f},
        {"horizontal ignores vertical movement", 100, 20, 0.5f, 0, 60, 0, false, 0.5f},
        {"square is horizontal", 50, 50, 0.0f, 16, 0, 0, false, 0.5f},
        {"square ignores vertical movement", 50, 50, 0.0f, 0, 16, 0, false, 0.0f},
        {"reverse: right lowers", 100, 20, 0.75f, 41, 0, 0, true, 0.25f},
        {"reverse: down lowers", 20, 100, 0.75f, 0, 41, 0, true, 0.25f},
        {"reverse past the end", 100, 20, 0.75f, 500, 0, 0, true, 0.0f},
    };
    for (const DragCase& c : cases)
    {
        // A canvas and a slider of its own for each case, so that no value, factor or connection
        // carries over to the next one.
        FakeViewCanvas local;
        auto* view = new QGfxSlider(c.reverse ? QAttributes(a_reverseDirection) : QAttributes());
        local.Root().AddChild(QGfxRectF(5, 7, 5 + c.width, 7 + c.height), view);
        view->StoreValue(c.valueAtPress);
        std::vector<float> values;
        view->SignalValue().connect([&values](float i_value) { values.push_back(i_value); });
        view->OnMouseDown(At(3, 4));
        view->OnMouseDrag(At(3 + c.dx, 4 + c.dy, c.modifiers));
        // This has to be an ASSERT, because the next lines read values[0].
        ASSERT_EQ(values.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(values[0], c.expected) << c.what;
        EXPECT_EQ(view->GetValue(), values[0]) << c.what << ": the recorder stores it";
    }
}

// Compared with EXPECT_EQ, without the rounding tolerance of EXPECT_FLOAT_EQ: a drag far past an
// end has to give 1 or 0 itself, not a value close to it.
TEST_F(SliderTest, TheEndsAreExact)
{
    Add(20, 100);
    slider->StoreValue(0.9f);
    EXPECT_EQ(Drag(5, 50, 0, 10000), 1.0f);
    slider->StoreValue(0.1f);
    EXPECT_EQ(Drag(5, 50, 0, -10000), 0.0f);
}

TEST_F(SliderTest, EveryDragEventEmitsAlsoWithoutChange)
{
    Add(20, 100);
    slider->StoreValue(0.5f);
    slider->OnMouseDown(At(5, 50));
    for (int i = 0; i < 3; ++i)
        slider->OnMouseDrag(At(5, 50));
    EXPECT_EQ(emitted, (std::vector<float>{0.5f, 0.5f, 0.5f}));
}

TEST_F(SliderTest, TheDragIsMeasuredFromTheValueAtThePress)
{
    Add(20, 100);
    slider->StoreValue(0.25f);
    slider->OnMouseDown(At(5, 10));
    slider->OnMouseDrag(At(5, 30.5f));
    slider->OnMouseDrag(At(5, 51));
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_FLOAT_EQ(emitted[0], 0.5f);
    EXPECT_FLOAT_EQ(emitted[1], 0.75f) << "not 0.5 + 0.5: each drag event is measured from the press";
}

// A factor divides the change: 41 / 82 / 2 = 0.25 with the coarse one, 82 / 82 / 8 = 0.125 with
// the command key. GetActiveFactor still answers the factor of the last drag after that drag
// event.
TEST_F(SliderTest, FactorsFromTheAttributesAndTheActiveFactor)
{
    Add(20, 100, QAttributes(a_coarseFactor.WithNumber(2.0), a_fineFactor.WithNumber(8.0)));
    slider->StoreValue(0.0f);
    EXPECT_FLOAT_EQ(Drag(5, 10, 0, 41), 0.25f);
    EXPECT_EQ(slider->GetActiveFactor(), 2.0f);
    slider->StoreValue(0.0f);
    EXPECT_FLOAT_EQ(Drag(5, 10, 0, 82, QGfxCanvasEvent::e_command), 0.125f);
    EXPECT_EQ(slider->GetActiveFactor(), 8.0f);
}

// At 18 the travel is 0 and a drag by 0 would be 0 / 0; below 18 it would be negative and turn the
// drag around. In both cases each event still emits, and what it emits is the stored value.
TEST_F(SliderTest, ASliderWithoutDragRangeKeepsItsValueAndNeverAnswersNaN)
{
    // The drag covers the length less 18: at 18 or less there is no range.
    const float lengths[] = {18.0f, 17.0f, 16.0f, 12.0f, 1.0f, 0.0f};
    for (const float length : lengths)
    {
        for (const bool vertical : {true, false})
        {
            FakeViewCanvas local;
            auto* view = new QGfxSlider(QAttributes());
            // The short side is half the long one, which settles the orientation, since a square
            // counts as horizontal. At length 0 both sides are 0, and the two passes use the same
            // frame.
            const float w = vertical ? (length > 0 ? length / 2 : 0) : length;
            const float h = vertical ? length : (length > 0 ? length / 2 : 0);
            local.Root().AddChild(QGfxRectF(0, 0, w, h), view);
            view->StoreValue(0.4f);
            std::vector<float> values;
            view->SignalValue().connect([&values](float i_value) { values.push_back(i_value); });
            view->OnMouseDown(At(1, 1));
            // Both coordinates move by the same distance, so one loop drags along the long side in
            // either orientation.
            for (const float distance : {0.0f, 5.0f, -5.0f, 200.0f})
                view->OnMouseDrag(At(1 + distance, 1 + distance, QGfxCanvasEvent::e_command));
            ASSERT_EQ(values.size(), 4u);
            for (const float value : values)
                EXPECT_EQ(value, 0.4f) << "length " << length << (vertical ? " vertical" : " horizontal");

            const QGfxRectF thumb = view->GetThumbRect();
            EXPECT_TRUE(std::isfinite(thumb.left) && std::isfinite(thumb.top)) << "length " << length;
            EXPECT_GE(vertical ? thumb.top : thumb.left, 2.0f) << "the thumb never runs backwards";
        }
    }
}

// The thumb is 12 long and keeps 2 free at each end, so it moves over 100 - 4 - 12 = 84, which is
// not the 82 of a drag. Value 0.5 puts its top at 2 + 42 = 44.
TEST_F(SliderTest, ThumbPlacement)
{
    Add(20, 100);
    slider->StoreValue(0.0f);
    EXPECT_EQ(slider->GetThumbRect(), QGfxRectF(2, 2, 18, 14));
    slider->StoreValue(1.0f);
    EXPECT_EQ(slider->GetThumbRect(), QGfxRectF(2, 86, 18, 98));
    slider->StoreValue(0.5f);
    EXPECT_EQ(slider->GetThumbRect(), QGfxRectF(2, 44, 18, 56));
}

// The track has no red, so red in a pixel comes from the white thumb: Red tells whether the thumb
// covers a point, and Blue how bright the track is.
class SliderPictureTest : public SliderTest
{
protected:
    // Opaque blue track: its blue channel shows the highlight level.
    QGfxSlider* AddBlue(float i_width, float i_height, const QAttributes& i_more = QAttributes())
    {
        return Add(i_width, i_height, QAttributes(a_backgroundColor.WithColour(QGfxColor(0, 0, 1, 1)), i_more));
    }

    ViewTreePicture picture{120, 120};
};

TEST_F(SliderPictureTest, VerticalTrackAndThumb)
{
    AddBlue(20, 100);
    slider->StoreValue(0.0f);
    picture.Paint(&canvas.Root());
    // Track at rest: blue 0.65 x 255.
    EXPECT_EQ(picture.Red(10, 50), 0);
    EXPECT_NEAR(picture.Blue(10, 50), 166, 1);
    // Thumb of value 0 at the top: white at 0.4 over the track.
    EXPECT_NEAR(picture.Red(10, 8), 102, 1);
    // White at 0.4 over the resting track gives 0.4 x 255 + 0.6 x 165.75, about 201.5, hence the
    // tolerance of 2.
    EXPECT_NEAR(picture.Blue(10, 8), 202, 2);
    EXPECT_EQ(picture.Red(10, 92), 0) << "nothing at the bottom end";

    slider->StoreValue(1.0f);
    picture.Paint(&canvas.Root());
    EXPECT_EQ(picture.Red(10, 8), 0);
    EXPECT_NEAR(picture.Red(10, 92), 102, 1) << "value 1 at the bottom end";
    EXPECT_EQ(picture.Pixel(25, 50), 0u) << "nothing beside the track";
}

// The rise takes 110 on the tick clock. At 55 the level is 0.65 + 0.35 / 2 = 0.825, which is about
// 210 of 255. After the mouse leaves, the level is back at rest 90 after the tick at 200.
TEST_F(SliderPictureTest, TheTrackBrightensUnderTheMouse)
{
    AddBlue(20, 100);
    QGfxCanvasEvent event;
    slider->OnMouseEnter(event);
    canvas.TickAt(0);
    canvas.TickAt(55);
    picture.Paint(&canvas.Root());
    EXPECT_NEAR(picture.Blue(10, 50), 210, 1) << "half way from 0.65 to 1";
    canvas.TickAt(110);
    picture.Paint(&canvas.Root());
    EXPECT_EQ(picture.Blue(10, 50), 255);
    slider->OnMouseLeave(event);
    canvas.TickAt(200);
    canvas.TickAt(290);
    picture.Paint(&canvas.Root());
    EXPECT_NEAR(picture.Blue(10, 50), 166, 1);
}

// In reverse, value 0 lies where value 1 lies otherwise: the thumb covers 86 to 98 of the 100, so
// 92 is inside it and 8 is bare track.
TEST_F(SliderPictureTest, ReversedHorizontalThumbOfValueZeroSitsAtTheRightEnd)
{
    AddBlue(100, 20, a_reverseDirection);
    slider->StoreValue(0.0f);
    picture.Paint(&canvas.Root());
    EXPECT_NEAR(picture.Red(92, 10), 102, 1);
    EXPECT_EQ(picture.Red(8, 10), 0);
}

TEST_F(SliderPictureTest, AShortSliderDrawsItsThumbAtTheStart)
{
    // 16 long: no room for the thumb to move, and none for a drag.
    AddBlue(10, 16);
    slider->StoreValue(1.0f);
    // The room for the thumb is 16 - 4 - 12 = 0, so value 1 leaves it at 2, where value 0 would
    // put it.
    EXPECT_EQ(slider->GetThumbRect(), QGfxRectF(2, 2, 8, 14));
    picture.Paint(&canvas.Root());
    EXPECT_NEAR(picture.Red(5, 8), 102, 1);
    EXPECT_EQ(picture.Red(5, 17), 0);
}
} // namespace
