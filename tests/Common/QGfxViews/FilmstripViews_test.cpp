// The filmstrip views: loading at attach, value to frame, slider and knob
// drags, button presses, clicks and step drags, and the bar meter's table.
// Strips are made with the art generator's encoder; each frame is one solid
// colour, so the drawn pixel tells the frame.
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfxViews/QGfxBitmapMeter.h"
#include "Common/QGfxViews/QGfxCaptionText.h"
#include "Common/QGfxViews/QGfxZBitmap.h"
#include "Common/QGfxViews/QGfxZButton.h"
#include "Common/QGfxViews/QGfxZControl.h"
#include "Common/QGfxViews/QGfxZKnob.h"
#include "Common/QGfxViews/QGfxZSlider.h"
#include "Common/QGfxViews/ResourceCanvas.h"
#include "Resources/Generator/FilmstripEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The side is odd, so pixel (1, 1) is the middle of a drawn frame with the frame's own colour all
// round it. DrawnFrame reads that pixel, so a smaller side would need another probe point.
constexpr int c_side = 3;

// Each channel depends on the frame number, so neighbouring frames differ in red, green and blue
// alike: frame 0 is 0x0164FA and frame 2 is 0x0766F8. Red grows by 3 a frame and fits its byte up
// to frame 84 (253); from frame 85 it runs into the top byte, so keep pixel checks below that.
uint32_t FrameColour(int i_frame)
{
    return (uint32_t(i_frame * 3 + 1) << 16) | (uint32_t(100 + i_frame) << 8) | uint32_t(250 - i_frame);
}

// Encodes i_frames solid frames and returns the strip's bytes for use as a canvas resource. A
// strip made with i_useKey is shown through a view that carries a_useKeyAsFirstFrame, or through
// QGfxZBitmap, which sets that flag itself. An encoder error is recorded as a test failure, but
// the bytes are still returned, because a fatal assertion cannot be used in a function that
// returns a value.
std::vector<uint8_t> Strip(int i_frames, bool i_useKey, bool i_deltaGroups = false, bool i_paired = false)
{
    std::vector<std::vector<uint32_t>> frames;
    // The encoder takes frames as flat pixel lists, so each holds c_side * c_side = 9 equal
    // values, with the alpha byte set on top of the colour.
    for (int f = 0; f < i_frames; ++f)
        frames.emplace_back(c_side * c_side, 0xFF000000u | FrameColour(f));
    zovud::FilmstripOptions options;
    options.useKeyAsFirstFrame = i_useKey;
    options.deltaGroups = i_deltaGroups;
    options.pairedPressedFrames = i_paired;
    const zovud::FilmstripResult result = zovud::EncodeFilmstrip(c_side, c_side, frames, options);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.bytes;
}

// Builds an event for calling a view's mouse handlers directly. No canvas hit test runs on this
// path, so a test that depends on the pointer being over a button must also call SetMouseInside.
QGfxCanvasEvent At(float i_x, float i_y, uint32_t i_modifiers = 0)
{
    QGfxCanvasEvent event;
    event.x = i_x;
    event.y = i_y;
    event.modifiers = i_modifiers;
    return event;
}

// GoogleTest builds a new fixture for each test, so the resources, load records and invalidations
// kept by the canvas start afresh and strip names may repeat between tests.
class FilmstripViews : public ::testing::Test
{
protected:
    // Adds the view to the root (attaching it) at a 60 x 60 frame.
    template <typename View>
    View* Add(View* i_view)
    {
        // Views added in one test all cover the same rectangle. That does no harm, since events go
        // straight to a chosen view and DrawnFrame draws one view alone. The tests do not delete
        // what they add.
        canvas.Root().AddChild(QGfxRectF(0, 0, 60, 60), i_view);
        return i_view;
    }
    // The frame the view shows, read from its drawn pixels; -1 for none.
    int DrawnFrame(QGfxView& i_view)
    {
        // The buffer starts at zero, a value that FrameColour gives for no frame searched below,
        // so a view that paints nothing leads to -1 rather than to frame 0.
        DrawnPixels pixels(c_side, c_side, 0x00000000u);
        pixels.Draw(i_view);
        const uint32_t colour = pixels.At(1, 1);
        // The search bound only has to exceed the longest strip in use, which has 101 frames.
        for (int f = 0; f < 200; ++f)
            if (FrameColour(f) == colour)
                return f;
        return -1;
    }
    // The canvas list grows through the whole test, so callers take a count first and compare
    // against it instead of expecting a fixed number.
    size_t InvalidationsOf(QGfxView* i_view) const
    {
        return size_t(std::count(canvas.invalidated.begin(), canvas.invalidated.end(), i_view));
    }

    ResourceCanvas canvas;
};
} // namespace

TEST_F(FilmstripViews, NamesGetTheirSuffixOnceAtAttach)
{
    EXPECT_EQ(QGfxZView::ResourceName("nb7.bass.80x65"), "nb7.bass.80x65.z");
    EXPECT_EQ(QGfxZView::ResourceName("knob.z"), "knob.z");
    EXPECT_EQ(QGfxZView::ResourceName("ab"), "ab.z");
    // A name that consists of the suffix alone does not count as having one: something must stand
    // before it. That is why this gains a second suffix while "knob.z" stays as it is.
    EXPECT_EQ(QGfxZView::ResourceName(".z"), ".z.z");
    EXPECT_EQ(QGfxZView::ResourceName(""), ".z");

    canvas.resources["nb7.bass.80x65.z"] = Strip(4, false);
    // Construction keeps the name as given and loads nothing. Attaching through Add is what
    // completes the name and asks the canvas for the resource, which is why the name is read on
    // both sides of that call.
    auto* view = new QGfxZControl("nb7.bass.80x65", QAttributes());
    EXPECT_EQ(view->GetImageName(), "nb7.bass.80x65");
    Add(view);
    EXPECT_EQ(view->GetImageName(), "nb7.bass.80x65.z");
    ASSERT_EQ(canvas.loadedNames, std::vector<std::string>{"nb7.bass.80x65.z"});
    EXPECT_EQ(canvas.loadedTypes[0], 0x71676678u);
    // The bytes are released at once: the cache keeps its own copy.
    EXPECT_EQ(canvas.released, std::vector<std::string>{"nb7.bass.80x65.z"});
    EXPECT_EQ(view->GetHelper().GetFrameCount(), 4);
    EXPECT_EQ(DrawnFrame(*view), 0);

    // A second attach finds the image loaded.
    view->OnAttached();
    EXPECT_EQ(canvas.loadedNames.size(), 1u);
}

TEST_F(FilmstripViews, MissingOrDamagedImageDrawsNothingAndStaysUsable)
{
    std::vector<uint8_t> cut = Strip(8, false);
    // Dropping the last five bytes leaves a resource that is found but cannot be decoded. "absent"
    // has no resource at all, and both must end in the same state without an image.
    cut.resize(cut.size() - 5);
    canvas.resources["cut.z"] = cut;
    for (const char* name : {"absent", "cut"}) {
        SCOPED_TRACE(name);
        auto* control = Add(new QGfxZControl(name, QAttributes()));
        auto* knob = Add(new QGfxZKnob(name, QAttributes()));
        auto* button = Add(new QGfxZButton(name, QAttributes(a_orientation.WithInteger(1))));
        auto* meter = Add(new QGfxBitmapMeter(name, QAttributes()));
        EXPECT_FALSE(control->GetHelper().HasImage());
        // These setters would normally choose a frame. With no strip there is no frame range to
        // clamp to, so they must cope with a frame count that offers nothing to select.
        control->SetValue(0.7f);
        meter->m_thresholdCount = 3;
        meter->SetValue(-5.0f);
        button->SetStep(3);
        EXPECT_EQ(DrawnFrame(*control), -1);
        EXPECT_EQ(DrawnFrame(*button), -1);

        // A drag still moves a knob without an image, by the view's height,
        // and never produces a value that is not a number.
        std::vector<float> emitted;
        knob->SignalValue().connect([&emitted](float i_v) { emitted.push_back(i_v); });
        // Moving from y 50 to y 20 is 30 pixels up. Without a strip the 60-pixel view height
        // serves as the full range, so the value goes from 0 to 30 / 60 = 0.5.
        knob->OnMouseDown(At(10, 50));
        knob->OnMouseDrag(At(10, 20));
        ASSERT_EQ(emitted.size(), 1u);
        EXPECT_NEAR(emitted[0], 0.5f, 1e-6f);

        int clicks = 0;
        button->SignalClick().connect([&clicks](const int64_t&) { ++clicks; });
        // The inside flag is set by hand because the events bypass the canvas. The click on
        // release depends on it, image or not.
        button->SetMouseInside(true);
        EXPECT_TRUE(button->OnMouseDown(At(5, 5)));
        button->OnMouseUp(At(5, 5));
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(FilmstripViews, BitmapShowsTheKeyFrame)
{
    canvas.resources["still.z"] = Strip(3, true);
    auto* bitmap = Add(new QGfxZBitmap("still"));
    // Only a name was passed in, so the flag must come from the bitmap's own constructor. The
    // strip was encoded with its key as the first frame, and that key is included in the count of
    // three.
    EXPECT_TRUE(bitmap->GetAttributes().Find(a_useKeyAsFirstFrame).GetFlag());
    EXPECT_EQ(bitmap->GetHelper().GetFrameCount(), 3);
    EXPECT_EQ(DrawnFrame(*bitmap), 0);
}

TEST_F(FilmstripViews, ValueSelectsTheFrame)
{
    struct Case {
        int frames;
        bool reverse;
        float value;
        int frame;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The table covers the switch point of a two-frame strip (0.49 against 0.5), values beyond
    // both ends, which are held to the first or last frame, and reversal, where 0.0 on 64 frames
    // gives 63. NaN gives frame 0 in both directions: it is not mirrored to the last frame.
    const Case cases[] = {
        {2, false, 0.0f, 0},  {2, false, 0.49f, 0}, {2, false, 0.5f, 1},  {2, true, 0.2f, 1},
        {2, true, 0.7f, 0},   {64, false, 0.5f, 32}, {64, false, 1.7f, 63}, {64, false, -0.2f, 0},
        {64, true, 0.0f, 63}, {64, false, nan, 0},   {64, true, nan, 0},    {101, false, 0.25f, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, reverse " << c.reverse << ", value " << c.value);
        const std::string name = "strip" + std::to_string(c.frames);
        // Cases with equal frame counts reuse a name. Their bytes are identical, so it makes no
        // difference whether the image comes from the cache or is decoded anew.
        canvas.resources[name + ".z"] = Strip(c.frames, false);
        auto* view = Add(new QGfxZControl(name.c_str(), c.reverse ? QAttributes(a_reverseFrames) : QAttributes()));
        EXPECT_EQ(view->IsReverseFrames(), c.reverse);
        // Moves the view away from its initial state first. On 64 frames 0.3 shows frame 19, or 44
        // when reversed, so the cases that expect frame 0 there prove a real change and not just
        // an untouched view.
        view->SetValue(0.3f);
        view->SetValue(c.value);
        EXPECT_EQ(view->GetHelper().GetCurrentFrame(), c.frame);
        EXPECT_EQ(DrawnFrame(*view), c.frame);
    }
}

TEST_F(FilmstripViews, OnlyAChangedFrameRedraws)
{
    canvas.resources["k.z"] = Strip(64, false);
    auto* view = Add(new QGfxZControl("k", QAttributes()));
    // Attaching may already have invalidated the view, so only the increase from here on counts.
    // Going from frame 0 to frame 32 costs exactly one redraw.
    const size_t before = InvalidationsOf(view);
    view->SetValue(0.5f);
    EXPECT_EQ(InvalidationsOf(view), before + 1);
    view->SetValue(0.501f); // still frame 32
    EXPECT_EQ(InvalidationsOf(view), before + 1);
    // A value through the view's own signal moves the frame and is stored.
    view->SignalValue().emit(1.0f);
    EXPECT_EQ(view->GetHelper().GetCurrentFrame(), 63);
    EXPECT_EQ(view->GetValue(), 1.0f);
}

TEST_F(FilmstripViews, DeltaGroupStripsShowEveryFrame)
{
    canvas.resources["d.z"] = Strip(8, true, true);
    auto* view = Add(new QGfxZControl("d", QAttributes(a_useKeyAsFirstFrame)));
    ASSERT_EQ(view->GetHelper().GetFrameCount(), 8);
    for (int f = 0; f < 8; ++f) {
        // Dividing by 7 spreads the eight frames over the whole range, so f = 0 gives 0.0, f = 3
        // gives about 0.43 and f = 7 gives 1.0. Each frame of the delta-coded strip is therefore
        // decoded and compared once.
        view->SetValue(float(f) / 7.0f);
        EXPECT_EQ(DrawnFrame(*view), f);
    }
}

TEST_F(FilmstripViews, SliderDragFollowsFramesFactorsAndDirection)
{
    canvas.resources["s101.z"] = Strip(101, false);
    struct Case {
        QAttributes attributes;
        uint32_t modifiers;
        float expected;
    };
    // On a 101-frame strip one pixel is worth 1 / 101, so 20 pixels change the value by about
    // 0.198: from 0.2 to 0.398, or to 0.002 when reversed. The command modifier cuts the change to
    // a third, about 0.066. Starting at 0.2 keeps all three results clear of the ends, where
    // clamping would hide a wrong factor.
    const Case cases[] = {
        {QAttributes(), 0, 0.2f + 20.0f / 101.0f},
        {QAttributes(), QGfxCanvasEvent::e_command, 0.2f + 20.0f / 101.0f / 3.0f},
        {QAttributes(a_reverseDirection), 0, 0.2f - 20.0f / 101.0f},
    };
    for (const Case& c : cases) {
        auto* slider = Add(new QGfxZSlider("s101", c.attributes));
        EXPECT_EQ(slider->GetOrientation(), 1);
        // Sent before the recording slot is connected, so this sets the starting value without
        // appearing in the emitted list.
        slider->SignalValue().emit(0.2f);
        std::vector<float> emitted;
        slider->SignalValue().connect([&emitted](float i_v) { emitted.push_back(i_v); });
        EXPECT_TRUE(slider->OnMouseDown(At(5, 50)));
        slider->OnMouseDrag(At(5, 30.6f, c.modifiers)); // 19.4 pixels count as 19
        // The distance counts from the press, not from the previous event: 50 - 30 makes 20 pixels
        // in total. Adding 20 to the earlier 19 would give 0.2 + 39 / 101 instead.
        slider->OnMouseDrag(At(5, 30, c.modifiers));
        ASSERT_EQ(emitted.size(), 2u);
        EXPECT_NEAR(emitted[1], c.expected, 1e-5f);
        EXPECT_NEAR(emitted[0], 0.2f + (c.expected - 0.2f) * 19.0f / 20.0f, 1e-5f);
        // The emitted value moved the slider's own frame.
        EXPECT_EQ(slider->GetHelper().GetCurrentFrame(), QGfxZControl::FrameForValue(emitted[1], 101, false));
        // Far drags stop at the ends.
        slider->OnMouseDrag(At(5, -1000));
        // A single drag swings from one end to the other without a new press. These two events
        // carry no modifier, but more than 900 pixels either way exceeds the whole range in all
        // three cases.
        slider->OnMouseDrag(At(5, 1000));
        // Only the reversed case has an attribute, so the attribute count tells which end an
        // upward drag must reach.
        EXPECT_EQ(emitted[2], c.attributes.Size() == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(emitted[3], c.attributes.Size() == 0 ? 0.0f : 1.0f);
    }
}

TEST_F(FilmstripViews, KnobIsVerticalUnlessTheCallerSaysOtherwise)
{
    canvas.resources["k64.z"] = Strip(64, false);
    auto* knob = Add(new QGfxZKnob("k64", QAttributes()));
    EXPECT_EQ(knob->GetOrientation(), 1);
    // The caller's orientation must win over the knob's vertical default, even though the value
    // passed is 0 and could be mistaken for an unset attribute.
    auto* sideways = Add(new QGfxZKnob("k64", QAttributes(a_orientation.WithInteger(0))));
    EXPECT_EQ(sideways->GetOrientation(), 0);

    std::vector<float> emitted;
    sideways->SignalValue().connect([&emitted](float i_v) { emitted.push_back(i_v); });
    sideways->OnMouseDown(At(10, 10));
    // 32 pixels on a 64-frame strip are half the range, so the value becomes 0.5 and the frame 32.
    // If the 10 pixels upward counted as well, the value would come out higher.
    sideways->OnMouseDrag(At(42, 0)); // 32 pixels right; vertical movement ignored
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_NEAR(emitted[0], 0.5f, 1e-6f);
    EXPECT_EQ(DrawnFrame(*sideways), 32);
    // Releasing only ends the drag: it must neither emit a second time nor move the frame.
    sideways->OnMouseUp(At(42, 0));
    EXPECT_EQ(DrawnFrame(*sideways), 32);
    EXPECT_EQ(emitted.size(), 1u);
}

TEST_F(FilmstripViews, FourFrameButtonShowsStatesAndPressedLooks)
{
    canvas.resources["b4.z"] = Strip(4, false);
    // The id is what the click signal hands to its slots, so it is how a listener knows which
    // button was clicked.
    auto* button = Add(new QGfxZButton("b4", QAttributes(a_id.WithViewId(77))));
    std::vector<int64_t> clicks;
    button->SignalClick().connect([&clicks](const int64_t& i_id) { clicks.push_back(i_id); });
    for (int step : {0, 1}) {
        SCOPED_TRACE(step);
        button->SignalStep().emit(step);
        // The four frames form two pairs, normal then pressed, so step 0 uses frames 0 and 1 and
        // step 1 uses frames 2 and 3.
        EXPECT_EQ(DrawnFrame(*button), 2 * step);
        button->SetMouseInside(true);
        EXPECT_TRUE(button->OnMouseDown(At(5, 5)));
        EXPECT_EQ(DrawnFrame(*button), 2 * step + 1);
        // Dragging off the button while it is held shows the normal look, and coming back shows
        // the pressed one again. The flag is changed before each drag event so that the handler
        // sees the new state.
        button->SetMouseInside(false);
        button->OnMouseDrag(At(80, 5));
        EXPECT_EQ(DrawnFrame(*button), 2 * step);
        button->SetMouseInside(true);
        button->OnMouseDrag(At(5, 5));
        EXPECT_EQ(DrawnFrame(*button), 2 * step + 1);
        button->OnMouseUp(At(5, 5));
    }
    EXPECT_EQ(clicks, (std::vector<int64_t>{77, 77}));
    // Values are not a button's: no frame change, no redraw.
    const size_t before = InvalidationsOf(button);
    // The button is at step 1 here. Were it to treat values as a slider does, 0.0 would send it to
    // frame 0 and cause a redraw.
    button->SetValue(0.0f);
    EXPECT_EQ(InvalidationsOf(button), before);
}

TEST_F(FilmstripViews, TwoFrameButtonReleasedOutsideRestoresWithoutAClick)
{
    canvas.resources["b2.z"] = Strip(2, false);
    auto* button = Add(new QGfxZButton("b2", QAttributes()));
    int clicks = 0;
    button->SignalClick().connect([&clicks](const int64_t&) { ++clicks; });
    button->SetMouseInside(true);
    ASSERT_TRUE(button->OnMouseDown(At(3, 3)));
    EXPECT_EQ(DrawnFrame(*button), 1);
    button->SetMouseInside(false);
    button->OnMouseDrag(At(90, 3));
    EXPECT_EQ(DrawnFrame(*button), 0);
    // The press began on the button but ends outside it, so the release counts no click and leaves
    // the normal look that the drag restored.
    button->OnMouseUp(At(90, 3));
    EXPECT_EQ(DrawnFrame(*button), 0);
    EXPECT_EQ(clicks, 0);

    // At step 1 the pressed look is the other frame, 0.
    button->SignalStep().emit(1);
    EXPECT_EQ(DrawnFrame(*button), 1);
    button->SetMouseInside(true);
    button->OnMouseDown(At(3, 3));
    EXPECT_EQ(DrawnFrame(*button), 0);
    // Inside the button a drag event must keep the pressed look. Swapping frames on each event
    // instead of deriving the look from the step would flip it back to 1.
    button->OnMouseDrag(At(3, 3));
    EXPECT_EQ(DrawnFrame(*button), 0);
    button->OnMouseUp(At(3, 3));
    EXPECT_EQ(clicks, 1);
}

TEST_F(FilmstripViews, ButtonDragsThroughStepsFifteenPixelsEach)
{
    canvas.resources["b5.z"] = Strip(5, false);
    auto* button = Add(new QGfxZButton("b5", QAttributes(a_orientation.WithInteger(1))));
    EXPECT_EQ(button->GetOrientation(), 1);
    // Starts in the middle of the strip, so the drags below can go both ways before a limit
    // interferes.
    button->SignalStep().emit(2);
    std::vector<int32_t> steps;
    button->SignalStep().connect([&steps](int32_t i_step) { steps.push_back(i_step); });
    int clicks = 0;
    button->SignalClick().connect([&clicks](const int64_t&) { ++clicks; });
    button->SetMouseInside(true);
    ASSERT_TRUE(button->OnMouseDown(At(10, 20)));
    // 64 - 20 = 44 pixels, and 44 / 15 leaves two whole steps, so 2 + 2 gives 4.
    button->OnMouseDrag(At(10, 64));   // 44 down: two steps up
    // Steps count from the press as well: 4 - 20 = -16 pixels is one whole step down from the
    // starting step 2, giving 1. Counting from the 4 just emitted would give another result.
    button->OnMouseDrag(At(10, 4));    // 16 up: one step down
    button->OnMouseDrag(At(10, -900)); // far up
    button->OnMouseDrag(At(10, 1e30f)); // far down: no upper bound here, no overflow
    // Once a press has turned into a step drag its release is no longer a click, although the
    // pointer is still marked as inside.
    button->OnMouseUp(At(10, 4));
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0], 4);
    EXPECT_EQ(steps[1], 1);
    EXPECT_EQ(steps[2], 0);
    EXPECT_GT(steps[3], 4);
    EXPECT_EQ(clicks, 0);
    // The emitted step moved the frame, clamped to the last one.
    EXPECT_EQ(button->GetHelper().GetCurrentFrame(), 4);

    // Horizontal: every 15 pixels to the right add a step.
    auto* sideways = Add(new QGfxZButton("b5", QAttributes(a_orientation.WithInteger(0))));
    std::vector<int32_t> sideSteps;
    sideways->SignalStep().connect([&sideSteps](int32_t i_step) { sideSteps.push_back(i_step); });
    sideways->OnMouseDown(At(30, 5));
    // 30 pixels to the right are two steps, and this button starts at step 0. Its y does not
    // change, so only the horizontal distance can have produced them.
    sideways->OnMouseDrag(At(60, 5));
    EXPECT_EQ(sideSteps, std::vector<int32_t>{2});
}

TEST_F(FilmstripViews, ClickRectangleRefusesPressesOutsideIt)
{
    canvas.resources["b6.z"] = Strip(6, true);
    auto* button = Add(new QGfxZButton("b6", QAttributes(a_useKeyAsFirstFrame)));
    // Left and top belong to the rectangle, right and bottom do not: (2, 2) is taken, while x = 59
    // and y = 44 are refused. Those refused points still lie inside the 60 x 60 view, so it is
    // this rectangle that turns them away.
    button->SetClickRect(QGfxRectF(2, 2, 59, 44));
    EXPECT_FALSE(button->OnMouseDown(At(1, 10)));
    EXPECT_TRUE(button->OnMouseDown(At(2, 2)));
    EXPECT_FALSE(button->OnMouseDown(At(59, 10)));
    EXPECT_FALSE(button->OnMouseDown(At(10, 44)));
}

TEST_F(FilmstripViews, HugeStepsNeitherWrapNorEscapeTheStrip)
{
    canvas.resources["p.z"] = Strip(4, true, false, true);
    auto* button = Add(new QGfxZButton("p", QAttributes(a_useKeyAsFirstFrame)));
    ASSERT_TRUE(button->GetHelper().HasPressedFrames());
    // A step that picks one of a pair of frames has to be doubled, which overflows 32 bits at
    // either extreme. The result must be held to frames 0 to 3 and not wrap round to some other
    // frame.
    button->SetStep(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(DrawnFrame(*button), 3);
    button->SetStep(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(DrawnFrame(*button), 0);
    button->SetMouseInside(true);
    button->OnMouseDown(At(1, 1));
    // The pressed look of the lowest state, clamped into the strip.
    EXPECT_EQ(DrawnFrame(*button), 0);
}

TEST_F(FilmstripViews, MeterCountsTheThresholdsReached)
{
    canvas.resources["m8.z"] = Strip(8, true);
    // Seven thresholds suit eight frames, because frame 0 stands for none reached.
    const float ascending[7] = {-30, -20, -10, -7, -5, -3, -1};
    struct Case {
        bool reverse;
        float value;
        int frame;
    };
    // The frame is the number of thresholds at or below the value: -25 reaches only -30 and gives
    // 1, while -10 also reaches the equal entry and gives 3. In the reversed cases the frame is 6
    // minus that number, not below 0: -25 gives 5, and at 0 all seven are reached and the result
    // is held at 0.
    const Case cases[] = {{false, -40, 0}, {false, -25, 1}, {false, -10, 3}, {false, -2, 6}, {false, 0, 7},
                          {true, -40, 6},  {true, -25, 5},  {true, -2, 0},   {true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reverse " << c.reverse << " value " << c.value);
        auto* meter = Add(new QGfxBitmapMeter(
            "m8", c.reverse ? QAttributes(a_useKeyAsFirstFrame, a_reverseFrames) : QAttributes(a_useKeyAsFirstFrame)));
        meter->m_thresholdCount = 7;
        // The reversed meter gets the same thresholds in descending order, so the table's order
        // has to agree with the a_reverseFrames flag.
        for (int i = 0; i < 7; ++i)
            meter->m_thresholds[i] = c.reverse ? ascending[6 - i] : ascending[i];
        meter->SetValue(c.value);
        EXPECT_EQ(DrawnFrame(*meter), c.frame);
    }
}

TEST_F(FilmstripViews, MeterTableOutsideItsLimitsIsHeldToThem)
{
    canvas.resources["m8.z"] = Strip(8, true);
    auto* meter = Add(new QGfxBitmapMeter("m8", QAttributes(a_useKeyAsFirstFrame)));
    for (int i = 0; i < QGfxBitmapMeter::c_maxThresholds; ++i)
        meter->m_thresholds[i] = float(i);
    // A count beyond the table is cut to its capacity, which keeps the walk from reading past the
    // array.
    meter->m_thresholdCount = 100000;
    EXPECT_EQ(meter->FrameForMeterValue(1000.0f), QGfxBitmapMeter::c_maxThresholds);
    // A second limit applies here. The lookup may return more than the strip holds, and choosing
    // the frame then holds it to the last one, 7.
    meter->SetValue(1000.0f);
    EXPECT_EQ(DrawnFrame(*meter), 7);
    meter->m_thresholdCount = -4;
    EXPECT_EQ(meter->FrameForMeterValue(1000.0f), 0);
    // Restores a usable count, so the 0 expected next comes from NaN, which compares as reached
    // with no threshold, and not from an empty table.
    meter->m_thresholdCount = 7;
    EXPECT_EQ(meter->FrameForMeterValue(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(QGfxCaptionText, ReturnsItsText)
{
    EXPECT_EQ(QGfxCaptionText("Learn"), "Learn");
    EXPECT_EQ(QGfxCaptionText(""), "");
}
