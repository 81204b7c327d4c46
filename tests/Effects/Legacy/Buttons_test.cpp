// The click views of the older editors: toggle switch, zoned and
// note-value buttons, push and hover buttons, click area, multi-picture
// button, and the layout helpers that make them.
#include <gtest/gtest.h>

#include "Effects/Legacy/CClickArea.h"
#include "Effects/Legacy/CHoverButton.h"
#include "Effects/Legacy/CMultiPictButton.h"
#include "Effects/Legacy/CNoteValueButtons.h"
#include "Effects/Legacy/CPushButton.h"
#include "Effects/Legacy/CToggleSwitch.h"
#include "Effects/Legacy/IClickAreaReceiver.h"
#include "Effects/Legacy/LegacyLayout.h"
#include "HostLibrary/CViewRegistry.h"
#include "HostLibrary/PlugInUtilities.h"
#include "Support/LegacyViewFixture.h"

using legacytest::FrameColour;
using legacytest::MakeStrip;

namespace {

constexpr int32_t c_mode = 2;  // three steps

// The strips differ in their number of frames because the views choose a frame by it. On the
// three-step control, three frames are one a step, six are a normal and a pressed frame a step,
// and five lie between the two. The seven-frame strip belongs to the note values.
struct Buttons : legacytest::LegacyViewTest {
    void SetUp() override
    {
        AddStripFile("three.z", MakeStrip(8, 8, 3, false));
        AddStripFile("four.z", MakeStrip(8, 8, 4, false));
        AddStripFile("five.z", MakeStrip(8, 8, 5, false));
        AddStripFile("six.z", MakeStrip(8, 8, 6, false));
        AddStripFile("seven.z", MakeStrip(8, 8, 7, false));
    }
    // Turns the control's long value back into a step. The limits 0 and 2 must be the ones SetStep
    // uses, or the two would not agree.
    int32_t Step()
    {
        int32_t value = 0;
        m_effect.GetControlValue(c_mode, &value);
        return ControlLongToDiscrete(value, 0, 2);
    }
    void SetStep(int32_t i_step) { HostSets(c_mode, DiscreteToControlLong(i_step, 0, 2)); }
};

// An effect with one seven-step control, as the note values are.
class CNoteEffect : public virtual CKelvoyProcess {
public:
    // The list is added between the base class's set-up and DefineControls. Its seven names make
    // steps 0 to 6, with "Free" as step 0, and the test reaches it as control 1.
    int32_t InitializeEffect() override
    {
        CKelvoyProcess::InitializeEffect();
        CProcess::AddControl(new CPluginControl_List(zovud::FourCC("nval"), "Note",
                                                     {"Free", "1/1", "1/2", "1/4", "1/8", "1/16", "1/32"}, 0));
        DefineControls();
        return 0;
    }
};

// Keeps each tag in order of arrival, so one comparison checks the number of clicks as well as
// their tags.
struct CountingReceiver : IClickAreaReceiver {
    void ClickAreaClicked(int32_t i_tag) override { tags.push_back(i_tag); }
    std::vector<int32_t> tags;
};

} // namespace

// Clicks go in through the root view, so finding the view under the mouse is tested too. The strip
// has one frame a step, and the colour drawn after each click must be that of the new step.
TEST_F(Buttons, AToggleSwitchCyclesZeroOneTwoZero)
{
    auto* toggle = MakeAs<CToggleSwitch>("!ToggleSwitch[('NoID')('mode')(0 `zfile` `three.z`)]", 0, 0, 8, 8);
    ASSERT_NE(toggle, nullptr);
    Attach(toggle, c_mode);
    SetStep(0);
    std::vector<int32_t> steps{Step()};
    std::vector<uint32_t> colours;
    for (int i = 0; i < 3; ++i) {
        m_root->MouseDown(Press(3, 3));
        steps.push_back(Step());
        DrawAll();
        colours.push_back(Pixel(3, 3));
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{0, 1, 2, 0}));
    EXPECT_EQ(colours, (std::vector<uint32_t>{FrameColour(1), FrameColour(2), FrameColour(0)}));
}

// In the toggle-off mode step 0 means that nothing is chosen, so zone n stands for step n + 1.
// With 33 pixels from zone to zone, 10 lies in zone 0 and selects step 1, and a second click there
// goes back to 0. 40 lies in zone 1 and selects step 2; 70 lies in zone 2, whose step 3 does not
// exist, so the click is ignored.
TEST_F(Buttons, AModeThreeZonedButtonSelectsDeselectsAndIgnoresPastTheLastZone)
{
    auto* zones = MakeAs<CZonedButton>("!ZonedButton[('NoID')('mode')(0 `zfile` `three.z`)]", 20, 0, 120, 20);
    ASSERT_NE(zones, nullptr);
    Attach(zones, c_mode);
    zones->SetZones(CZonedButton::e_axisHorizontal, 33, 29);
    zones->SetMode(CZonedButton::e_modeToggleOff);
    SetStep(0);
    struct SClick {
        int16_t p;
        int32_t step;
    };
    for (const SClick& click : {SClick{10, 1}, SClick{10, 0}, SClick{40, 2}, SClick{70, 2}}) {
        // The view starts at x = 20, and Click takes positions in the parent's coordinates.
        zones->Click(Press(int16_t(20 + click.p), 5));
        EXPECT_EQ(Step(), click.step) << "p = " << click.p;
    }
    // Margins: clicks on them change nothing.
    zones->SetMargins(2, 5, 6, 5);
    // In this mode zone n selects step n. Were the margins not respected, the three clicks below
    // would fall in zone 0 and change the step from 2 to 0, as the click at 30 then does.
    zones->SetMode(CZonedButton::e_modeSingle);
    zones->Click(Press(21, 10));
    zones->Click(Press(40, 3));
    zones->Click(Press(40, 16));
    EXPECT_EQ(Step(), 2);
    zones->Click(Press(30, 10));
    EXPECT_EQ(Step(), 0);
}

TEST_F(Buttons, AModeTwoZonedButtonFollowsTheMouseWhileHeld)
{
    auto* zones = MakeAs<CZonedButton>("!ZonedButton[('NoID')('mode')(0 `zfile` `three.z`)]", 0, 0, 90, 20);
    Attach(zones, c_mode);
    zones->SetZones(CZonedButton::e_axisVertical, 5, 5);
    // Replaces the vertical zones set just before. The points below all have y = 5, so under the
    // vertical setting the step could not change during the drag.
    zones->SetZones(CZonedButton::e_axisHorizontal, 30, 30);
    zones->SetMode(CZonedButton::e_modeFollow);
    SetStep(0);
    std::vector<int32_t> seen;
    // Drops what SetStep may have recorded, leaving the changes of the drag alone.
    m_effect.changed.clear();
    // The press at 5 reports step 0 although the control is already there; the drag through 35 and
    // 65 then gives 1 and 2. The point at 95 is past the 90-pixel view and adds no change.
    zones->Click(Press(5, 5, {{35, 5}, {65, 5}, {95, 5}}));
    for (const auto& change : m_effect.changed)
        seen.push_back(ControlLongToDiscrete(change.second, 0, 2));
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Step(), 2);
}

// The free zone switches between step 0 and the last note value chosen. It does not matter that a
// zone is clicked twice: the second click at 100 keeps step 2, unlike the toggle-off mode of the
// plain zoned button.
TEST_F(Buttons, NoteValueButtonsRememberTheLastNoteValue)
{
    CNoteEffect effect;
    effect.InitializeEffect();
    auto* notes = MakeAs<CNoteValueButtons>("!NoteValueButtons[('NoID')('nval')(0 `zfile` `seven.z`)]", 0, 0, 251, 33);
    ASSERT_NE(notes, nullptr);
    // The port and the control are set by hand, because this view works on the local effect and
    // not on the fixture's.
    m_root->SetPort(&m_port);
    notes->AttachControl(&effect, 1, true);
    notes->SetZones(CZonedButton::e_axisHorizontal, 39, 35);
    const auto step = [&] {
        int32_t value = 0;
        effect.GetControlValue(1, &value);
        return ControlLongToDiscrete(value, 0, 6);
    };
    // Before any choice the free zone returns to step 4.
    notes->Click(Press(20, 10));
    EXPECT_EQ(step(), 4);
    struct SClick {
        int16_t p;
        int32_t step;
    };
    // With 39 pixels from zone to zone, 100 lies in zone 2 and 20 in the free zone. The first
    // click at 20 goes to 0 and the next one returns to the remembered 2.
    for (const SClick& click : {SClick{100, 2}, SClick{100, 2}, SClick{20, 0}, SClick{20, 2}, SClick{250, 2}}) {
        notes->Click(Press(click.p, 10));
        EXPECT_EQ(step(), click.step) << "p = " << click.p;
    }
    EXPECT_EQ(notes->GetRememberedStep(), 2);
    notes->SetMargins(6, 4, 6, 4);
    // y = 3 lies within the top margin of 4. Without the margin this click would land in the free
    // zone and set step 0.
    notes->Click(Press(20, 3));
    EXPECT_EQ(step(), 2);
}

// With two frames a step the picture is 2 * step, plus 1 while pressed: step 0 shows 0 or 1, and
// step 2 shows 4.
TEST_F(Buttons, APushButtonShowsItsPressedLookAndAdvancesOnRelease)
{
    auto* push = MakeAs<CPushButton>("!CPushButton[('NoID')('mode')(0 `zfile` `six.z`)]", 0, 0, 8, 8);
    ASSERT_NE(push, nullptr);
    Attach(push, c_mode);
    SetStep(0);
    EXPECT_EQ(push->GetFrameIndex(), 0);
    push->SetHighlighted(true);
    EXPECT_EQ(push->GetFrameIndex(), 1);
    push->SetHighlighted(false);
    SetStep(2);
    EXPECT_EQ(push->GetFrameIndex(), 4);
    // With state 0 set, step 0 shows the frame after its own.
    SetStep(0);
    push->SetState(0);
    EXPECT_EQ(push->GetFrameIndex(), 1);
    push->SetState(-1);
    SetStep(2);

    // Released wherever the mouse is: the control steps, back to 0.
    m_effect.changed.clear();
    // The mouse ends at (90, 90), far outside the 8 by 8 view, and the control still goes from 2
    // on to 0. The pressed look must be gone when Click returns.
    push->Click(Press(3, 3, {{3, 3}, {90, 90}}));
    EXPECT_EQ(Step(), 0);
    EXPECT_FALSE(push->IsHighlighted());

    // A strip with more frames than steps but not twice as many: pressed
    // shows the last frame.
    auto* five = CreatePushButtonFromLayout(m_root.get(), "('NoID')('mode')(0 `zfile` `five.z`)", 10, 0, 8, 8);
    ASSERT_NE(five, nullptr);
    Attach(five, c_mode);
    five->SetHighlighted(true);
    EXPECT_EQ(five->GetFrameIndex(), 4);
    // A layout text with neither a control nor a picture makes no button, and the helper answers
    // null.
    EXPECT_EQ(CreatePushButtonFromLayout(m_root.get(), "('NoID')", 0, 0, 8, 8), nullptr);
}

// Moving the mouse alone changes nothing; the view looks at the position during Idle. With step 1
// and two frames a step, it shows frame 2 normally and frame 3 when lit.
TEST_F(Buttons, AHoverButtonLightsWhenTheMouseIsOverItAtTheNextIdle)
{
    auto* hover = MakeAs<CHoverButton>("!CHoverButton[('NoID')('mode')(0 `zfile` `six.z`)]", 10, 10, 8, 8);
    ASSERT_NE(hover, nullptr);
    Attach(hover, c_mode);
    SetStep(1);
    const ZvEventRecord idle{};
    // Puts the mouse outside the view first, so that the unlit start does not depend on where it
    // was.
    MoveMouse(0, 0);
    m_root->Idle(idle);
    EXPECT_EQ(hover->GetFrameIndex(), 2);
    MoveMouse(17, 17);  // the last pixel inside
    EXPECT_EQ(hover->GetFrameIndex(), 2);
    m_root->Idle(idle);
    EXPECT_EQ(hover->GetFrameIndex(), 3);
    DrawAll();
    EXPECT_EQ(Pixel(12, 12), FrameColour(3));
    // The view covers 10 to 17, so x = 18 is the first position outside it. The light also goes
    // out only at the next Idle.
    MoveMouse(18, 17);
    m_root->Idle(idle);
    EXPECT_EQ(hover->GetFrameIndex(), 2);
}

// The click made before a receiver is set is dropped and not delivered later. Of the other three,
// (19, 19) is the last pixel inside and (20, 20) is already outside, which leaves two reports. The
// negative tag must arrive unchanged.
TEST_F(Buttons, AClickAreaReportsEachClickOnceAndOnlyWithAReceiver)
{
    auto* area = MakeAs<CClickArea>("!CClickArea[('NoID')('NoID')()]", 0, 0, 20, 20);
    ASSERT_NE(area, nullptr);
    m_root->MouseDown(Press(5, 5));
    CountingReceiver receiver;
    area->SetReceiver(&receiver, -42);
    m_root->MouseDown(Press(5, 5));
    m_root->MouseDown(Press(19, 19));
    m_root->MouseDown(Press(20, 20));
    EXPECT_EQ(receiver.tags, (std::vector<int32_t>{-42, -42}));
}

TEST_F(Buttons, AMultiPictureButtonShowsOnePicturePerStep)
{
    // Has to come before MakeAs, which finds the creating function by the class name in the layout
    // text.
    CViewRegistry::RegisterViewClass("MultiPictButton", &CreateMultiPictButton);
    auto* button = MakeAs<CMultiPictButton>("!MultiPictButton[('NoID')('mode')(1000)]", 0, 0, 8, 8);
    ASSERT_NE(button, nullptr);
    Attach(button, c_mode);
    SetStep(0);
    std::vector<int16_t> pictures{button->GetPictureID()};
    for (int i = 0; i < 3; ++i) {
        button->Click(Press(1, 1));
        pictures.push_back(button->GetPictureID());
    }
    // The picture is the layout's number plus the step, 1000 + 0 to 1000 + 2, and the third click
    // wraps round to the first.
    EXPECT_EQ(pictures, (std::vector<int16_t>{1000, 1001, 1002, 1000}));
}

// Null is the answer both to a layout text without a control and picture part and to a missing
// parent view, so callers have to test the result before using it.
TEST_F(Buttons, TheLayoutHelpersAnswerOnlyTheirOwnKind)
{
    EXPECT_NE(CreateZViewFromLayout(m_root.get(), "('NoID')('gain')(0 `zfile` `three.z`)", 0, 0, 8, 8, true), nullptr);
    EXPECT_EQ(CreateZViewFromLayout(m_root.get(), "('NoID')", 0, 0, 8, 8, true), nullptr);
    EXPECT_EQ(CreateZViewFromLayout(nullptr, "('NoID')('gain')()", 0, 0, 8, 8, true), nullptr);
}
