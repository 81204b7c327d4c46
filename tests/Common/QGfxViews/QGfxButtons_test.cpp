// The button family on a real canvas: clicks of the push button under every
// path of the mouse, the step button, the state button cycling its labels,
// a radio group and the progress bar's pixels. The signals are answered as a
// control binding answers them: a step or click changes the control, whose
// new step comes back to the bound views through the canvas.
#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Common/QGfxViews/QGfxButton.h"
#include "Common/QGfxViews/QGfxProgressBar.h"
#include "Common/QGfxViews/QGfxRadioButton.h"
#include "Common/QGfxViews/QGfxSpin.h"
#include "Common/QGfxViews/QGfxStateButton.h"
#include "Support/CanvasFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

// Puts real views on the fixture's canvas, works them with mouse events and timed idles, and
// checks signals, text, colours and pixels. Handlers in the tests play the control's part: they
// take a step or click and hand the resulting step back through SetViewStep. The radio and
// progress bar fixtures reuse the placing, clicking and rendering helpers here. A view has to be
// placed and idled before it gets events, and colours that fade need further idles before they are
// compared.
class ButtonTest : public CanvasFixture
{
protected:
    // Idles once with the pointer at (-1, -1), outside the canvas, so that the new view takes its
    // place without being hovered. Returns the same pointer, which lets a caller create and place
    // a view in one expression.
    template <typename T>
    T* Place(T* i_view, const QGfxRectF& i_frame = c_frame)
    {
        canvas.GetRoot()->AddChild(i_frame, i_view);
        IdleAt(-1, -1);
        return i_view;
    }
    // Connects both click signals, so one click adds an entry to clicks and one to senders.
    // Attributes given by the caller replace the default ones, the id 42 included, and clicks then
    // reports 0 unless they carry an id.
    QGfxButton* MakeButton(const QAttributes& i_attributes = QAttributes(a_id.WithViewId(42)))
    {
        QGfxButton* button = Place(new QGfxButton(i_attributes));
        button->SignalClick().connect([this](const int64_t& i_id) { clicks.push_back(i_id); });
        button->SignalClickWithSender().connect(
            [this](const int64_t&, QGfxButton* i_sender) { senders.push_back(i_sender); });
        return button;
    }
    void Click(float i_x, float i_y)
    {
        Down(i_x, i_y);
        Up(i_x, i_y);
    }
    // Five idles of 100 milliseconds make half a second, well past the 200 milliseconds a radio
    // button's fade takes.
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
            IdleAt(-1, -1, 100);
    }
    void RenderAll() { canvas.RenderRect(QGfxRectF(0, 0, c_width, c_height)); }
    // Pixels are packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    static int Red(uint32_t i_pixel) { return static_cast<int>((i_pixel >> 16) & 0xFF); }
    static int Green(uint32_t i_pixel) { return static_cast<int>((i_pixel >> 8) & 0xFF); }
    static int Blue(uint32_t i_pixel) { return static_cast<int>(i_pixel & 0xFF); }

    // In this frame (70, 40) is the centre, while the (160, 80) used by the tests lies outside on
    // both axes.
    static constexpr QGfxRectF c_frame = QGfxRectF(20, 20, 120, 60);
    std::vector<int64_t> clicks;
    std::vector<QGfxButton*> senders;
};

// The push button -----------------------------------------------------------------

TEST_F(ButtonTest, ADragOutAndAReleaseOutsideGiveNoClick)
{
    QGfxButton* button = MakeButton();
    EXPECT_TRUE(Down(70, 40));
    EXPECT_TRUE(button->IsPressed());
    // A press does not give the button the focus, so a field being edited elsewhere would not lose
    // it to the button.
    EXPECT_FALSE(canvas.GetFocus() == button);
    // This point is still inside the frame: movement alone does not cancel a press, only leaving
    // the frame does.
    Move(100, 50);
    EXPECT_TRUE(button->IsPressed());
    Move(160, 80);
    EXPECT_FALSE(button->IsPressed());
    Up(160, 80);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(senders.empty());
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, ADragOutAndBackInClicksOnce)
{
    QGfxButton* button = MakeButton();
    Down(70, 40);
    Move(160, 80);
    EXPECT_FALSE(button->IsPressed());
    // The press stays alive while the pointer is outside, so coming back shows the button as
    // pressed again and the release counts as one click.
    Move(60, 30);
    EXPECT_TRUE(button->IsPressed());
    Up(60, 30);
    EXPECT_EQ(clicks, std::vector<int64_t>{42});
    EXPECT_EQ(senders, std::vector<QGfxButton*>{button});
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(ButtonTest, WithoutTheClickHighlightAPressShowsNothingButStillClicks)
{
    QGfxButton* button = MakeButton(QAttributes(a_disableClickHilight.WithFlag(true)));
    Down(70, 40);
    // With the highlight disabled IsPressed stays false even during a press, so it cannot be used
    // to tell whether a release will click.
    EXPECT_FALSE(button->IsPressed());
    Move(160, 80);
    Move(60, 30);
    EXPECT_FALSE(button->IsPressed());
    Up(60, 30);
    // The id is 0 because the attributes passed here replace the default ones that carry 42.
    EXPECT_EQ(clicks, std::vector<int64_t>{0});
}

TEST_F(ButtonTest, AButtonIsACentredLabelThatTakesPressesButNotTheFocus)
{
    QGfxButton* button = MakeButton();
    EXPECT_TRUE(button->IsEditingDisabled());
    EXPECT_TRUE(button->AcceptsClicks());
    button->SetText("OK", true);
    button->Update();
    const float lineWidth = static_cast<float>(button->GetLines()[0].m_width);
    const QGfxRectF text = button->GetTextRect();
    // The spare width is halved and rounded to a whole pixel by adding 0.5 and truncating: 61
    // spare pixels give an offset of 31, and 60 give 30. The rounding applies to the offset and
    // not to the sum with text.left.
    EXPECT_EQ(button->GetLineOrigin(0).x,
              text.left + std::trunc((text.right - text.left - lineWidth) * 0.5f + 0.5f));
    Click(70, 40);
    EXPECT_EQ(canvas.GetFocus(), nullptr);
    EXPECT_FALSE(button->GetCaret().IsValid());
}

TEST_F(ButtonTest, ARejectClickSetAndClearedAgainReadsAsLastGiven)
{
    // The label's default must not hide under the caller's record and come
    // back when the caller changes its mind twice.
    QGfxButton* button = MakeButton(QAttributes(a_rejectClick.WithFlag(false)));
    EXPECT_TRUE(button->AcceptsClicks());
    // The sequence ends on false, so the last check can tell the stored attribute, which reads
    // false, from the view's lasting refusal of clicks.
    for (const bool reject : {true, false, true, false}) {
        button->SetAttributes(QAttributes(a_rejectClick.WithFlag(reject)));
        EXPECT_EQ(button->GetAttributes().Find(a_rejectClick).GetFlag(), reject);
    }
    // A view that once rejected clicks keeps rejecting them.
    EXPECT_FALSE(button->AcceptsClicks());
}

TEST_F(ButtonTest, TheClickColourContrastsWithTheBackground)
{
    const struct
    {
        // A light background gets a black click colour and a darker one white, with the change
        // somewhere between the greys 0.8 and 0.9. The opacity is 0.05 in both cases.
        double grey;
        double expected;
    } cases[] = {{1.0, 0.0}, {0.9, 0.0}, {0.8, 1.0}, {0.0, 1.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.grey);
        QGfxButton* button =
            MakeButton(QAttributes(a_backgroundColor.WithColour(QGfxColor(c.grey, c.grey, c.grey, 1.0))));
        const QGfxColor click = button->GetClickColor();
        EXPECT_EQ(click, QGfxColor(c.expected, c.expected, c.expected, 0.05));
        // RemoveView hands the button back to the caller, who deletes it, and the next case finds
        // the frame empty.
        delete canvas.GetRoot()->RemoveView(button);
    }
}

TEST_F(ButtonTest, APressedButtonIsDrawnInItsClickColour)
{
    // A black background gets the light click colour, which lightens the
    // face while pressed and goes when released.
    MakeButton(QAttributes(a_backgroundColor.WithColour(QGfxColor(0, 0, 0, 1))));
    RenderAll();
    // The point is 4 pixels below the top edge, above the centred label, so the pixel shows the
    // face and not the text.
    const uint32_t idle = PixelAt(70, 24);
    Down(70, 40);
    RenderAll();
    const uint32_t pressed = PixelAt(70, 24);
    EXPECT_GT(Red(pressed), Red(idle));
    // Equal red and green show that the black face is lightened towards grey without a tint.
    EXPECT_EQ(Red(pressed), Green(pressed));
    Up(70, 40);
    RenderAll();
    EXPECT_EQ(PixelAt(70, 24), idle);
}

// The step button --------------------------------------------------------------------

TEST_F(ButtonTest, AStepButtonAsksForTheStepMovedByItsDirection)
{
    // Starting from step 3, a direction of -1 asks for 2 and one of 1 asks for 4. Without the
    // attribute the direction counts as 0, and the click still asks for a step, the unchanged 3.
    const struct
    {
        QAttributes attributes;
        int32_t expected;
    } cases[] = {{QAttributes(a_direction.WithInteger(-1)), 2},
                 {QAttributes(a_direction.WithInteger(1)), 4},
                 {QAttributes(), 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        QGfxSpin* spin = Place(new QGfxSpin(c.attributes));
        std::vector<int32_t> steps;
        spin->SignalStep().connect([&steps](int32_t i_step) { steps.push_back(i_step); });
        spin->SignalClick().connect([this](const int64_t& i_id) { clicks.push_back(i_id); });
        // The button adds its direction to the step it was last given, so the step has to be set
        // before the click.
        canvas.SetViewStep(spin, 3);
        Click(70, 40);
        EXPECT_EQ(steps, std::vector<int32_t>{c.expected});
        // A step button reports through SignalStep alone; a listener on SignalClick hears nothing.
        EXPECT_TRUE(clicks.empty());
        EXPECT_FALSE(spin->IsPressed());
        // Released outside: nothing.
        Down(70, 40);
        Up(160, 80);
        EXPECT_EQ(steps.size(), 1u);
        // The handler holds the local steps by reference, so the button has to be deleted before
        // this pass of the loop ends.
        delete canvas.GetRoot()->RemoveView(spin);
    }
}

TEST_F(ButtonTest, AStepButtonSetsNoBoundOnTheStep)
{
    QGfxSpin* spin = Place(new QGfxSpin(QAttributes(a_direction.WithInteger(-1))));
    std::vector<int32_t> steps;
    spin->SignalStep().connect([&steps](int32_t i_step) { steps.push_back(i_step); });
    canvas.SetViewStep(spin, 0);
    Click(70, 40);
    // From step 0 the button asks for -1 unclamped, which leaves the limits to whoever answers the
    // signal.
    EXPECT_EQ(steps, std::vector<int32_t>{-1});
}

// The state button ----------------------------------------------------------------------

TEST_F(ButtonTest, AStateButtonStepsThroughItsStates)
{
    const std::vector<std::string> states = {"Off", "Slow", "Fast"};
    int32_t step = 0;
    auto* button = Place(new QGfxStateButton(QAttributes()));
    // The button has no list of states itself: it asks for its text, and returning true says that
    // o_text was filled in. The handler reads step at the time of the request, so it must be up to
    // date by then.
    button->SignalTextRequest().connect([&](std::string& o_text, int32_t i_length) {
        EXPECT_EQ(i_length, QGfxStateButton::c_requestLength);
        o_text = states[static_cast<std::size_t>(step)];
        return true;
    });
    // Each click advances the control one step and wraps to the first; the
    // new step comes back to the button.
    button->SignalClick().connect([&](const int64_t&) {
        // With three states the step runs 0, 1, 2 and back to 0.
        step = step + 1 < static_cast<int32_t>(states.size()) ? step + 1 : 0;
        // Handing the step back is what makes the button ask for its text again at the next
        // Update.
        canvas.SetViewStep(button, step);
    });
    canvas.SetViewStep(button, step);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i)
    {
        button->Update();
        shown.push_back(button->GetText());
        Click(70, 40);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Off", "Slow", "Fast", "Off"}));
}

TEST_F(ButtonTest, AStateButtonWithoutAnOwnerKeepsItsLabel)
{
    auto* button = Place(new QGfxStateButton(QAttributes(a_defaultText.WithText("Mode"))));
    // Nobody answers the text request here, so a new step leaves the default text standing.
    canvas.SetViewStep(button, 2);
    button->Update();
    EXPECT_EQ(button->GetText(), "Mode");
}

// The radio group ---------------------------------------------------------------------------

class RadioGroupTest : public ButtonTest
{
protected:
    void SetUp() override
    {
        const char* labels[] = {"Low", "Mid", "High"};
        for (int32_t i = 0; i < 3; ++i)
        {
            // The four attributes are joined in nested pairs. The highlight level of 0.3 is given
            // so that a test can show the radio button overriding it.
            auto* radio = new QGfxRadioButton(
                labels[i], QAttributes(QAttributes(a_radioIndex.WithInteger(i), a_backgroundColor.WithColour(c_active)),
                                       QAttributes(a_inactiveBackgroundColor.WithColour(c_inactive),
                                                   a_highlightOff.WithNumber(0.3))));
            // The buttons are 50 wide with gaps of 10, so x = 40, 100 and 160 fall inside "Low",
            // "Mid" and "High".
            Place(radio, QGfxRectF(10 + 60.0f * i, 20, 60 + 60.0f * i, 60));
            radios.push_back(radio);
        }
        // The control: a step asked for by any button comes back to all.
        for (QGfxRadioButton* radio : radios)
            radio->SignalStep().connect([this](int32_t i_step) {
                asked.push_back(i_step);
                for (QGfxRadioButton* each : radios)
                    canvas.SetViewStep(each, i_step);
            });
        // Step 0 selects "Low", and settling afterwards lets the fades end, so that a test starts
        // from resting colours.
        for (QGfxRadioButton* radio : radios)
            canvas.SetViewStep(radio, 0);
        Settle();
    }

    // Which buttons show their active colour.
    std::vector<bool> Lit()
    {
        std::vector<bool> lit;
        // The comparison is exact, so a button in the middle of a fade counts as not lit; call
        // Settle first.
        for (QGfxRadioButton* radio : radios)
            lit.push_back(radio->BackgroundColor().Get(0) == c_active);
        return lit;
    }

    static constexpr QGfxColor c_active = QGfxColor(1.0, 0.0, 0.0, 1.0);
    static constexpr QGfxColor c_inactive = QGfxColor(0.0, 0.0, 1.0, 1.0);
    std::vector<QGfxRadioButton*> radios;
    std::vector<int32_t> asked;
};

TEST_F(RadioGroupTest, KeepsOneSelected)
{
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false}));
    Click(100, 40);  // "Mid"
    // One entry shows that being given a step does not make a button ask for one. Otherwise the
    // handler, which answers all three buttons, would set itself off again.
    EXPECT_EQ(asked, std::vector<int32_t>{1});
    Settle();
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(radios[0]->BackgroundColor().Get(0), c_inactive);

    Click(160, 40);  // "High"
    Settle();
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, true}));

    // A release outside asks for nothing.
    Down(40, 40);
    // The buttons end at y = 60, so this release is below "Low", and the third step asked for
    // never comes.
    Up(40, 90);
    Settle();
    EXPECT_EQ(asked, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, true}));
}

TEST_F(RadioGroupTest, FadesToItsNewColourInAFifthOfASecond)
{
    Click(100, 40);
    // The times are added up: the fade starts at this idle, 100 milliseconds more bring it to the
    // middle of its 200, and the last 110 carry it past the end. The wide bounds halfway leave the
    // shape of the fade open.
    IdleAt(-1, -1, 10);  // the fade starts
    IdleAt(-1, -1, 100);
    const QGfxColor halfway = radios[1]->BackgroundColor().Get(0);
    EXPECT_GT(halfway.red, 0.2);
    EXPECT_LT(halfway.red, 0.8);
    IdleAt(-1, -1, 110);
    EXPECT_EQ(radios[1]->BackgroundColor().Get(0), c_active);
}

TEST_F(RadioGroupTest, OnlyTheSelectedButtonShowsItsTextUndimmed)
{
    const QGfxColor text(1.0, 1.0, 1.0, 0.9);
    EXPECT_EQ(radios[0]->GetTextColor(), text);
    const QGfxColor dimmed = radios[1]->GetTextColor();
    // Dimming scales the opacity as well as the colour: 1.0 becomes 0.8 and 0.9 becomes 0.72.
    EXPECT_DOUBLE_EQ(dimmed.red, 0.8);
    EXPECT_DOUBLE_EQ(dimmed.alpha, 0.9 * 0.8);
    EXPECT_TRUE(radios[0]->IsSelected());
    EXPECT_FALSE(radios[1]->IsSelected());
}

TEST_F(RadioGroupTest, RestsAtItsOwnHighlightLevelWhateverTheCallerGave)
{
    // The background is painted at the rest level: the caller's 0.3 gives
    // way to the radio button's own 0.95.
    RenderAll();
    const uint32_t corner = PixelAt(14, 40);  // inside "Low", clear of its label
    // 0.95 * 255 is about 242, while the caller's 0.3 would give about 77, so the tolerance of 2
    // separates them clearly.
    EXPECT_NEAR(Red(corner), 0.95 * 255, 2);
    EXPECT_EQ(Blue(corner), 0);
}

// The progress bar ---------------------------------------------------------------------------

class ProgressBarTest : public ButtonTest
{
protected:
    // Has to run before Label or a change of value, since these use the bar stored here.
    QGfxProgressBar* MakeBar()
    {
        bar = Place(new QGfxProgressBar(QAttributes(a_progressBarColor.WithColour(QGfxColor(0, 1, 0, 1)))),
                    c_barFrame);
        return bar;
    }
    std::string Label()
    {
        bar->Update();
        return bar->GetText();
    }
    // The bar's green along a row near its top, clear of the label.
    int GreenAt(int i_x) { return Green(PixelAt(i_x, 25)); }

    static constexpr QGfxRectF c_barFrame = QGfxRectF(0, 20, 200, 60);
    QGfxProgressBar* bar = nullptr;
};

TEST_F(ProgressBarTest, LabelsTheValueAsAWholePercentage)
{
    MakeBar();
    const struct
    {
        // The value is limited to 0 to 1 and the percentage is cut, not rounded: 0.999 gives 99%,
        // so 100% appears only when the bar is full. NaN counts as 0.
        float value;
        const char* label;
    } cases[] = {{0.5f, "50%"},  {-0.5f, "0%"}, {std::numeric_limits<float>::quiet_NaN(), "0%"},
                 {1.7f, "100%"}, {0.999f, "99%"}, {0.0f, "0%"}, {1.0f, "100%"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        canvas.SetViewValue(bar, c.value);
        EXPECT_EQ(Label(), c.label);
    }
}

TEST_F(ProgressBarTest, DrawsItsFraction)
{
    MakeBar();
    canvas.SetViewValue(bar, 0.5f);
    RenderAll();
    // Filled up to the middle of the inner rectangle (2 to 198), the dim
    // track beyond it.
    EXPECT_EQ(GreenAt(20), 255);
    // The inner rectangle is 196 wide, so half of it ends at 2 + 98 = 100, between the sampled 98
    // and 102. The track has half the bar's green, about 128 of 255.
    EXPECT_EQ(GreenAt(98), 255);
    EXPECT_NEAR(GreenAt(102), 128, 1);
    EXPECT_NEAR(GreenAt(180), 128, 1);
    EXPECT_EQ(Red(PixelAt(20, 25)), 0);

    canvas.SetViewValue(bar, 0.25f);
    RenderAll();
    // A quarter ends at 2 + 49 = 51, between the sampled 48 and 52. Rendering again also shows
    // that the longer fill drawn before is gone.
    EXPECT_EQ(GreenAt(48), 255);
    EXPECT_NEAR(GreenAt(52), 128, 1);
}

TEST_F(ProgressBarTest, AValueOutsideTheRangeFillsToTheNearestEnd)
{
    MakeBar();
    canvas.SetViewValue(bar, 1.7f);
    RenderAll();
    EXPECT_EQ(GreenAt(190), 255);
    // The fill stops at the inner edge, 2 pixels inside the track.
    EXPECT_EQ(Green(PixelAt(197, 40)), 255);
    EXPECT_NEAR(Green(PixelAt(199, 40)), 128, 1);

    // NaN needs its own case because comparisons with it are false, so a limit built from plain
    // comparisons can let it through. The bar was full just before, so an empty track shows that
    // the old fill was replaced.
    for (float value : {-0.5f, std::numeric_limits<float>::quiet_NaN()})
    {
        canvas.SetViewValue(bar, value);
        RenderAll();
        EXPECT_NEAR(GreenAt(20), 128, 1);
        EXPECT_NEAR(GreenAt(180), 128, 1);
    }
}

TEST_F(ProgressBarTest, TakesNoPress)
{
    MakeBar();
    Down(100, 40);
    // The bar must not capture the mouse either, or it would hold on to a drag that begins on it.
    EXPECT_NE(canvas.GetCapture(), bar);
    Up(100, 40);
    EXPECT_EQ(canvas.GetFocus(), nullptr);
}

} // namespace
