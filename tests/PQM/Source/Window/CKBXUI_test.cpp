// The drum tool's window opened in the simulated workstation: its layout in
// the compact mode, the analysed range reaching the timeline, the Learn page
// and (later) the Samples page, the Samples tab's resize, the busy states,
// the conversion notice, keys, the pointer, and the trigger queries.
#include "PQM/Source/Window/CKBXUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common/QGfxViews/QGfxButton.h"
#include "Common/QGfxViews/QGfxPanel.h"
#include "Common/QGfxViews/Text/QGfxText.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/XPlatform/XTime.h"
#include "HostSim/EditorWindow.h"
#include "Common/Controls/QPluginControl_Discrete.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/Waveform/IHistogramDataSource.h"
#include "PQM/Source/KbxControlTable.h"
#include "PQM/Source/KbxMessages.h"
#include "PQM/Source/SKbxContext.h"
#include "Support/DrumToolHost.h"
#include "tests/Common/QPlugIn/UIAdapterRecorder.h"

namespace {

namespace M = KbxMessages;
using kbxtest::DrumTool;

// Starts a message that carries a name and no entries. Bounds and SampleRate add their entries to
// it, and the tests send it bare for messages such as the start and the end of the idle analysis.
EpMessage<4096> Named(const char* i_name)
{
    EpMessage<4096> message;
    message.SetName(i_name);
    return message;
}

// Builds the message that gives the window its analysed range, as 64-bit positions. Equal start
// and end are allowed and stand for an empty range, which the window widens for display.
EpMessage<4096> Bounds(int64_t i_start, int64_t i_end)
{
    EpMessage<4096> message = Named(M::c_bounds);
    message.AddInt64(M::c_startKey, i_start);
    message.AddInt64(M::c_endKey, i_end);
    return message;
}

// The window scales the widening of an empty range by this rate, so tests that check widened
// numbers send it first.
EpMessage<4096> SampleRate(int32_t i_rate)
{
    EpMessage<4096> message = Named(M::c_setSampleRate);
    message.AddInt32(M::c_sampleRateKey, i_rate);
    return message;
}

// Gives the rectangle in canvas coordinates, unlike GetFrame, which is relative to the parent
// view. ClickOn needs it because the simulated mouse works in window pixels.
QGfxRectF CanvasRect(QGfxView* i_view)
{
    return i_view->GetCanvasRect(1);
}

bool Enabled(QGfxView* i_view)
{
    return i_view->IsEnabled();
}

// The values a histogram slider was given since it was last cleared.
uint32_t HistogramValues(KbxHistogramView* i_slider)
{
    // Adding up the bins makes the result independent of which bin a value fell into, so a test
    // can compare it directly with the number of triggers.
    uint32_t count = 0;
    for (const SHistogramBin& bin : i_slider->GetSource()->GetBins())
        count += bin.m_count;
    return count;
}

// Opens a real plug-in instance and its editor window for each test. Time stands still unless a
// test advances the manual clock, and messages go straight to the window through Tell, without the
// process in between. Input made with ClickOn passes through the simulated editor window instead
// and gets two idle ticks to take effect.
class DrumWindow : public kbxtest::DrumToolHost {
protected:
    // The order matters: the base class prepares the host, the tool is made next, and the editor
    // window needs the tool's instance. The clock can be set only once the window object exists.
    // The two idle ticks let the window settle before a test looks at it.
    void SetUp() override
    {
        DrumToolHost::SetUp();
        tool = Make();
        window = std::make_unique<hostsim::EditorWindow>(host, *tool.instance, &tokenServer);
        ui().SetClock(clock);
        window->Idle(2);
    }
    // Takes things down in the reverse order of SetUp. The editor window refers to the tool's
    // instance, so it goes first, and assigning an empty DrumTool then releases the tool before
    // the base class clears up.
    void TearDown() override
    {
        window.reset();
        tool = DrumTool{};
        DrumToolHost::TearDown();
    }

    CKBXUI& ui() { return tool.Window(); }
    void Tell(const EpMessage<4096>& i_message) { ui().HandleMessage(i_message); }
    // The middle of a view, in window pixels.
    void ClickOn(QGfxView* i_view)
    {
        // Takes the target rectangle, so the view's position follows the current layout and the
        // tests need no pixel numbers. Halves are cut off in the conversion to whole pixels.
        const QGfxRectF r = CanvasRect(i_view);
        window->Click(int32_t((r.left + r.right) / 2), int32_t((r.top + r.bottom) / 2));
        window->Idle(2);
    }
    // Reads the control from the process's plug-in shell and not from the window, so a matching
    // value proves that a click or key got through to the process.
    int32_t Step(int32_t i_index)
    {
        return tool.process->GetPlugInShell()->GetDiscreteControl(i_index)->GetValue();
    }

    // Declared before the tool and the window, so it is destroyed after them and the window's
    // clock stays valid for as long as the window lives.
    CXManualClock clock;
    DrumTool tool;
    std::unique_ptr<hostsim::EditorWindow> window;
};

TEST_F(DrumWindow, OpensCompactWithThePagePanelTabsStripAndLearnPage)
{
    EXPECT_EQ(ui().GetWindowMode(), CKBXUI::c_compactMode);
    EXPECT_EQ(window->Width(), 1044);
    EXPECT_EQ(window->Height(), 279);
    EXPECT_TRUE(ui().GetCompactBackground()->IsShown(1));
    EXPECT_FALSE(ui().GetFullBackground()->IsShown(1));
    // The page panel opens 398 high although the compact window has a height of 279. Coming back
    // from the Samples tab gives it 216 instead, which the resize test checks.
    EXPECT_EQ(ui().GetPagePanel()->GetFrame(1), QGfxRectF(18, 47, 1025, 445));
    EXPECT_EQ(CanvasRect(ui().FindView("progressBar")), QGfxRectF(422, 174, 622, 194));
    EXPECT_FALSE(ui().FindView("progressBar")->IsShown(1));
    EXPECT_FALSE(ui().GetModalOverlay()->IsShown(1));
    EXPECT_EQ(ui().GetModalBox()->GetFrame(1), QGfxRectF(287, 72, 757, 215));

    // The bottom row of the compact mode, in the page's coordinates.
    EXPECT_EQ(ui().GetEraseVisibleButton()->GetFrame(1), QGfxRectF(0, 188, 96, 211));
    // In the compact mode the bottom row stands 92 pixels higher than in the full mode. This
    // slider's top is 184 here and 276 in the full mode, and the analyze button's is 188 against
    // 280.
    EXPECT_EQ(ui().GetLoudnessSlider()->GetFrame(1), QGfxRectF(102, 184, 479, 214));
    EXPECT_EQ(ui().GetSensitivitySlider()->GetFrame(1), QGfxRectF(491, 184, 868, 214));
    EXPECT_EQ(ui().FindView("reset")->GetFrame(1), QGfxRectF(877, 188, 927, 211));
    EXPECT_EQ(ui().FindView("analyze")->GetFrame(1), QGfxRectF(936, 188, 1006, 211));
    // Index 0 of the layout table holds the full mode's rectangles, so the entry keeps its top of
    // 280 while the button itself has been placed at 188.
    EXPECT_EQ(ui().GetLayout().at(0).at(CKBXUI::e_analyzeElement), QGfxRectF(936, 280, 1006, 303));
    EXPECT_EQ(ui().GetTimeline()->GetFrame(1), QGfxRectF(26, 0, 955, 173));
    // Before its first opening the strip is zero pixels wide at x 0. Once opened and shut it rests
    // at x 20, so the two closed states differ.
    EXPECT_EQ(ui().FindView("expertStrip")->GetFrame(1), QGfxRectF(0, 0, 0, 15));
    EXPECT_FALSE(ui().FindView("leftArrows")->IsShown(1));
    for (QGfxView* view : {ui().FindView("analyze"), ui().FindView("reset"),
                           static_cast<QGfxView*>(ui().GetLoudnessSlider()),
                           static_cast<QGfxView*>(ui().GetSensitivitySlider())})
        EXPECT_FALSE(Enabled(view));
    EXPECT_EQ(ui().GetPagePanel()->GetCurrentPage(), CKBXUI::e_timelinePage);
    EXPECT_EQ(ui().FindView("noSuchView"), nullptr);
}

TEST_F(DrumWindow, TheLearnPageStandsWhereItsLayoutSaysAndWaitsForARange)
{
    CKbxLearnPanel& learn = ui().GetLearnPanel();
    EXPECT_EQ(learn.GetWindowMode(), 1);
    EXPECT_EQ(learn.GetLearnButton()->GetFrame(1), QGfxRectF(26, 188, 147, 211));
    EXPECT_EQ(learn.GetForgetButton()->GetFrame(1), QGfxRectF(156, 188, 277, 211));
    EXPECT_EQ(learn.GetAnalyzeButton()->GetFrame(1), QGfxRectF(934, 188, 1007, 211));
    // The same shift of 92 applies on this page: the slider's top is 185 here and 277 in the
    // layout's entry for the full mode.
    EXPECT_EQ(learn.GetSimilaritySlider()->GetFrame(1), QGfxRectF(287, 185, 925, 215));
    EXPECT_EQ(learn.GetPatternView()->GetFrame(1), QGfxRectF(26, 0, 278, 173));
    EXPECT_EQ(learn.GetLearnTimeline()->GetFrame(1), QGfxRectF(287, 0, 1007, 173));
    EXPECT_EQ(learn.GetSimilarityLabel()->GetSize(1), QGfxSizeF(159, 13));
    EXPECT_EQ(learn.GetLayout().at(0).at(CKbxLearnPanel::e_similaritySlider), QGfxRectF(287, 277, 925, 307));
    // Both timelines show the same audio with the same client.
    EXPECT_EQ(learn.GetLearnTimeline()->GetClient(), &ui());
    EXPECT_EQ(learn.GetLearnTimeline()->GetDataSource(), ui().GetTimeline()->GetDataSource());

    // The Learn button is enabled before a range message has arrived. An empty range, once
    // reported, turns it off, as the widening test shows.
    EXPECT_TRUE(Enabled(learn.GetLearnButton()));
    EXPECT_FALSE(Enabled(learn.GetForgetButton()));
    EXPECT_FALSE(Enabled(learn.GetAnalyzeButton()));
    EXPECT_FALSE(Enabled(learn.GetSimilaritySlider()));

    // A range of 2000 samples is enough for Analyze. Forget and the similarity slider are not
    // checked again here, since no pattern has been learned.
    Tell(Bounds(1000, 3000));
    EXPECT_TRUE(Enabled(learn.GetLearnButton()));
    EXPECT_TRUE(Enabled(learn.GetAnalyzeButton()));
    // Busy: every button off, whatever the range and the pattern.
    Tell(Named(M::c_startIdleAnalysis));
    EXPECT_TRUE(ui().IsBusy());
    for (QGfxButton* button : {learn.GetLearnButton(), learn.GetForgetButton(), learn.GetAnalyzeButton()})
        EXPECT_FALSE(Enabled(button));
    EXPECT_FALSE(Enabled(ui().FindView("analyze")));
    EXPECT_FALSE(Enabled(ui().FindView("minSeparationSlider")));
    EXPECT_TRUE(ui().FindView("progressBar")->IsShown(1));
    Tell(Named(M::c_idleAnalysisFinished));
    // The end of the analysis restores the buttons from the range that is still held, without a
    // new bounds message.
    EXPECT_FALSE(ui().IsBusy());
    EXPECT_TRUE(Enabled(learn.GetLearnButton()));
    EXPECT_TRUE(Enabled(ui().FindView("analyze")));
}

TEST_F(DrumWindow, AnEmptyRangeIsWidenedShownAndHandedToTheSamplesPageLater)
{
    Tell(SampleRate(96000));
    // The widening is 100 samples before and 900 after at 44100 Hz, scaled by the rate. At 96000
    // Hz the factor is about 2.177, which gives -217.7 and 1959.2, and the fractions are dropped.
    // The start may be negative.
    EXPECT_EQ(ui().Widened(ZebDataBounds{0, 0}), (ZebDataBounds{-217, 1959}));
    Tell(SampleRate(44100));

    Tell(Bounds(1000, 3000));
    EXPECT_TRUE(Enabled(ui().FindView("analyze")));
    // The clock counts microseconds, so this is 150 ms. It lets the first range reach the Samples
    // page, which gives the later checks an old value to tell apart from the new one.
    clock.Advance(150'000);
    window->Idle(1);
    EXPECT_EQ(ui().GetSamplesRange(), (ZebDataBounds{1000, 3000}));

    Tell(Bounds(44100, 44100));
    // At 44100 Hz the empty range at 44100 becomes 44100 - 100 to 44100 + 900.
    const ZebDataBounds shown{44000, 45000};
    // State 1 has the new region before an idle tick has run, while state 0 is compared only after
    // one.
    EXPECT_EQ(ui().GetTimeline()->VisibleRegion().Get(1), shown);
    window->Idle(1);
    EXPECT_EQ(ui().GetTimeline()->VisibleRegion().Get(0), shown);
    EXPECT_EQ(ui().GetLearnPanel().GetLearnTimeline()->VisibleRegion().Get(1), shown);
    // Widening serves the display alone. The range itself is still empty, so there is nothing to
    // analyse and the buttons go off.
    EXPECT_FALSE(Enabled(ui().FindView("analyze")));
    EXPECT_FALSE(Enabled(ui().GetLearnPanel().GetLearnButton())) << "the Learn page was told the range is empty";
    EXPECT_FALSE(Enabled(ui().GetLearnPanel().GetAnalyzeButton()));

    // The Samples page hears of it only once 100 ms have passed.
    clock.Advance(100'000);
    window->Idle(1);
    // Exactly 100 ms is not enough, as the old range is still there. One more millisecond brings
    // the new one.
    EXPECT_EQ(ui().GetSamplesRange(), (ZebDataBounds{1000, 3000}));
    clock.Advance(1'000);
    window->Idle(1);
    EXPECT_EQ(ui().GetSamplesRange(), shown);
}

TEST_F(DrumWindow, TheSamplesTabGrowsTheWindowByItsHeightStepAndLeavingShrinksIt)
{
    // Sets the height step while the window is still compact. The step takes effect when the
    // Samples tab is opened by the click that follows.
    ui().OnControlUpdated(e_kbxSamplesViewHeight, 0.4f, 2);
    window->Click(548 + 36, 11 + 8);
    window->Idle(2);
    EXPECT_EQ(Step(e_kbxPage), CKBXUI::e_samplesPage);
    EXPECT_EQ(ui().GetPageIndex(), CKBXUI::e_samplesPage);
    EXPECT_EQ(tool.process->GetUIShell()->GetWidth(), 1044);
    // Each height step adds 75 pixels to the full mode's 460, so step 2 gives 460 + 150 = 610.
    // Step 5 further down gives 460 + 375 = 835.
    EXPECT_EQ(tool.process->GetUIShell()->GetHeight(), 610);
    EXPECT_EQ(ui().GetPagePanel()->GetSize(1), QGfxSizeF(1007, 547));
    EXPECT_TRUE(ui().GetFullBackground()->IsShown(1));
    EXPECT_EQ(ui().GetFullBackground()->GetSize(1), QGfxSizeF(1044, 610));
    EXPECT_FALSE(ui().GetCompactBackground()->IsShown(1));
    // A height change while on the page resizes at once.
    ui().OnControlUpdated(e_kbxSamplesViewHeight, 1.0f, 5);
    EXPECT_EQ(tool.process->GetUIShell()->GetHeight(), 835);

    window->Click(358 + 36, 11 + 8);
    window->Idle(2);
    EXPECT_EQ(Step(e_kbxPage), CKBXUI::e_timelinePage);
    // The height step applies to the Samples page alone, so leaving it brings back the compact
    // height although the control still stands at step 5.
    EXPECT_EQ(tool.process->GetUIShell()->GetHeight(), 279);
    EXPECT_EQ(ui().GetPagePanel()->GetSize(1), QGfxSizeF(1007, 216));
    EXPECT_TRUE(ui().GetCompactBackground()->IsShown(1));

    // The fourth tab is Config: step 1.
    window->Click(643 + 36, 11 + 8);
    window->Idle(2);
    // Tab order and control steps differ: the fourth tab from the left stands for step 1. Code
    // that maps a tab to a page must not use the tab's place as the step.
    EXPECT_EQ(Step(e_kbxPage), CKBXUI::e_configPage);
    EXPECT_EQ(ui().GetPagePanel()->GetCurrentPage(), CKBXUI::e_configPage);
}

TEST_F(DrumWindow, AnalyzeSendsItsRequestAndAnAnalysisRuns)
{
    tool.session->SetTrack(kbxtest::FlatTrack(4000, 0.25f));
    // The selection goes through the session, as a user's would, and not through Tell. The process
    // therefore knows the range as well, which the analysis needs.
    ASSERT_EQ(tool.session->Select(0, 4000), 0);
    window->Idle(1);
    QGfxView* analyze = ui().FindView("analyze");
    ASSERT_TRUE(Enabled(analyze));
    ClickOn(analyze);
    // The state is checked before RunToEnd, because the analysis is over once that returns.
    EXPECT_EQ(tool.process->GetState(), CKBXAudioSuite::e_analysis);
    RunToEnd(tool);
    EXPECT_EQ(tool.PlugIn().GetAnalysesFinished(), 1);
    EXPECT_TRUE(ui().HasResults());
    EXPECT_TRUE(Enabled(ui().FindView("reset")));
    // The histograms hold one value per trigger; without a pattern the
    // similarity histogram stays empty and disabled.
    const int32_t triggers = tool.PlugIn().GetEventManager().GetCount(CKbxEventManager::e_mainList);
    // Without this check an analysis that found nothing would make the histogram comparison pass
    // as 0 equals 0.
    ASSERT_GT(triggers, 0);
    EXPECT_EQ(int32_t(HistogramValues(ui().GetLoudnessSlider())), triggers);
    EXPECT_TRUE(Enabled(ui().GetLoudnessSlider()));
    EXPECT_TRUE(Enabled(ui().GetSensitivitySlider()));
    EXPECT_EQ(HistogramValues(ui().GetLearnPanel().GetSimilaritySlider()), 0u);
    EXPECT_FALSE(Enabled(ui().GetLearnPanel().GetSimilaritySlider()));
    ClickOn(ui().FindView("reset"));
    EXPECT_FALSE(ui().HasResults());
    EXPECT_FALSE(Enabled(ui().FindView("reset")));
}

// ERASE VISIBLE and the MIDI drag are enabled exactly while the range holds
// an included trigger, after every edit of the list.
TEST_F(DrumWindow, EraseVisibleAndMidiDragFollowTheIncludedTriggersOfTheRange)
{
    tool.session->SetTrack(kbxtest::FlatTrack(8000, 0.25f));
    ASSERT_EQ(tool.session->Select(0, 8000), 0);
    CKbxEventManager& events = tool.PlugIn().GetEventManager();
    // Checks both buttons together, since they follow one condition. It is called straight after
    // each edit, with no idle tick, so the window has to update them within the edit itself.
    const auto expectButtons = [&](bool i_enabled) {
        EXPECT_EQ(Enabled(ui().GetEraseVisibleButton()), i_enabled);
        EXPECT_EQ(Enabled(ui().GetMidiDragButton()), i_enabled);
    };
    Tell(Bounds(0, 8000));
    expectButtons(false);
    ASSERT_TRUE(ui().AddEventAt(1000));
    expectButtons(true);
    ClickOn(ui().GetEraseVisibleButton());
    EXPECT_EQ(events.GetCount(CKbxEventManager::e_mainList), 0);
    expectButtons(false);

    // A trigger added after the erase enables both again.
    ASSERT_TRUE(ui().AddEventAt(3000));
    expectButtons(true);
    const int32_t id = ui().GetNearestEventId(3000);
    // MoveEvent answers nonzero on success and 0 for an unknown id. Position 9000 lies past the
    // range's end of 8000, so the trigger still exists but no longer counts, and the move back to
    // 4000 makes it count again.
    ASSERT_NE(ui().MoveEvent(id, 9000), 0);  // out of the range
    expectButtons(false);
    ASSERT_NE(ui().MoveEvent(id, 4000), 0);
    expectButtons(true);
    ASSERT_TRUE(ui().DeleteEvent(id));
    expectButtons(false);

    // A detected trigger the sensitivity leaves out counts once the user's
    // velocity edit forces it in.
    const auto detected = [](int64_t i_position, float i_onset) {
        SKbxEvent e = MakeEmptyTrigger();
        e.position = i_position;
        e.loudness = 1.0f;
        e.onset = i_onset;
        return e;
    };
    // With sensitivity 0.5 the onset of 1.0 is left out beside the one of 5.0. The strong trigger
    // sits at 20000, outside the range, so it cannot enable the buttons and hide the effect of the
    // weak one.
    events.AddEvents({detected(2000, 1.0f), detected(20000, 5.0f)});
    events.SetSensitivity(0.5);
    // This is a copy, so it does not follow later edits. After these checks only its id is used.
    const SKbxEvent weak = events.GetEvent(0);
    ASSERT_EQ(weak.position, 2000);
    ASSERT_FALSE(weak.IsIncluded());
    // The triggers were put into the list directly, past the window's own edit methods, so the
    // buttons must be refreshed by hand here.
    ui().UpdateButtonStates();
    expectButtons(false);
    // An adjustment of 0.0 is enough: the edit itself forces the trigger in, whatever its size.
    // The window refreshes its buttons without a further call.
    ui().AdjustEventVelocity(weak.id, 0.0f);
    expectButtons(true);
}

TEST_F(DrumWindow, TheConversionNoticeNamesTheFileAndBlocksTheWindowWhileItRuns)
{
    EpMessage<4096> file = Named(M::c_srcFile);
    file.AddString(M::c_nameKey, "Snare.wav");
    file.AddInt32(M::c_fileRateKey, 44100);
    file.AddInt32(M::c_sessionRateKey, 48000);
    file.AddInt32(M::c_channelKey, 1);
    file.AddBool(M::c_stereoKey, true);
    Tell(file);
    // Update runs before the text is read, because the check follows the message directly with no
    // idle tick in between.
    const auto text = [this] {
        ui().GetModalMessage()->Update();
        return ui().GetModalMessage()->GetText();
    };
    // The channel index counts from 0, so channel 1 of a stereo file is named as the right one.
    EXPECT_EQ(text(), "Converting file to session sample rate\n44100 Hz to 48000 Hz\nSnare.wav (right)");
    EXPECT_FALSE(ui().GetModalOverlay()->IsShown(1)) << "the text alone shows nothing";
    EpMessage<4096> unnamed = Named(M::c_srcFile);
    unnamed.AddString(M::c_nameKey, "");
    Tell(unnamed);
    EXPECT_EQ(text(), "Converting file to session sample rate\n44100 Hz to 48000 Hz\nSnare.wav (right)");

    // The percentage drives the notice: 0 already counts as running and shows it, 50 keeps it up,
    // and 100 ends the busy state and hides it.
    const auto progress = [this](uint32_t i_percent) {
        EpMessage<4096> message = Named(M::c_src);
        message.AddUInt32(M::c_progressKey, i_percent);
        Tell(message);
    };
    progress(0);
    EXPECT_TRUE(ui().IsBusy());
    EXPECT_TRUE(ui().GetModalOverlay()->IsShown(1));
    // While the conversion runs the box stands 12 pixels lower, at 84 instead of 72, with its
    // height of 143 unchanged. It returns to 72 at the end.
    EXPECT_EQ(ui().GetModalBox()->GetFrame(1), QGfxRectF(287, 84, 757, 227));
    progress(50);
    EXPECT_TRUE(ui().IsBusy());
    progress(100);
    EXPECT_FALSE(ui().IsBusy());
    EXPECT_FALSE(ui().GetModalOverlay()->IsShown(1));
    EXPECT_EQ(ui().GetModalBox()->GetFrame(1), QGfxRectF(287, 72, 757, 215));
}

TEST_F(DrumWindow, MinusAndPlusStepTheMidiNoteAndOtherKeysGoBack)
{
    // The checks are relative to the starting note, so they hold for any default that has room for
    // a step either way.
    const int32_t note = Step(e_kbxMidiNote);
    EXPECT_TRUE(window->Key('-'));
    window->Idle(2);
    EXPECT_EQ(Step(e_kbxMidiNote), note - 1);
    EXPECT_TRUE(window->Key('='));
    window->Idle(2);
    EXPECT_TRUE(window->Key('+'));
    window->Idle(2);
    // The '=' key steps up like '+'. From the note minus 1, the two keys together lead to the note
    // plus 1.
    EXPECT_EQ(Step(e_kbxMidiNote), note + 1);
    // False means the window did not use the key.
    EXPECT_FALSE(window->Key('x'));
    EXPECT_FALSE(window->Key('0'));
}

TEST_F(DrumWindow, TheExpertStripOpensAndShutsOnceEach)
{
    QGfxView* strip = ui().FindView("expertStrip");
    ui().ShowExpertStrip(true);
    EXPECT_TRUE(ui().IsExpertStripShown());
    // The timeline gives up its top 22 pixels to make room for the strip, which is 15 high, and
    // keeps its bottom edge at 173.
    EXPECT_EQ(ui().GetTimeline()->GetFrame(1), QGfxRectF(26, 22, 955, 173));
    EXPECT_EQ(strip->GetFrame(1), QGfxRectF(20, 0, 1027, 15));
    // Again: nothing new starts, so the targets stay.
    ui().ShowExpertStrip(true);
    EXPECT_EQ(ui().GetTimeline()->GetFrame(1), QGfxRectF(26, 22, 955, 173));
    EXPECT_TRUE(ui().IsExpertStripShown());
    EXPECT_TRUE(ui().FindView("leftArrows")->IsShown(1));
    EXPECT_FALSE(ui().FindView("rightArrows")->IsShown(1));
    ui().ShowExpertStrip(false);
    // Shutting narrows the strip to zero width at its left edge of 20, and the timeline gets its
    // full height back.
    EXPECT_EQ(strip->GetFrame(1), QGfxRectF(20, 0, 20, 15));
    EXPECT_EQ(ui().GetTimeline()->GetFrame(1), QGfxRectF(26, 0, 955, 173));
    ui().ShowExpertStrip(false);
    EXPECT_FALSE(ui().IsExpertStripShown());
}

TEST_F(DrumWindow, PointerKindsOutsideTheRangeAreRefusedAndNaNSkipsTheWarp)
{
    // Later checks compare with this count, so pointer moves made while the window opened do not
    // matter.
    const int32_t warps = desktop.cursor.warps;
    // A refused kind leaves the pointer alone, and the call still answers the current kind, here 1
    // for the arrow.
    EXPECT_EQ(ui().SetCursor(17, 1, 1), 1);
    EXPECT_EQ(ui().SetCursor(0, 1, 1), 1);
    EXPECT_EQ(ui().GetCursorKind(), CKBXUI::c_arrowCursor);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One coordinate that is not a number is enough to leave the pointer where it is, while its
    // shape still changes to kind 5.
    ui().SetCursor(5, nan, 3);
    EXPECT_EQ(ui().GetCursorObject().GetCursor(), 5u);
    EXPECT_EQ(ui().GetCursorKind(), 5);
    EXPECT_EQ(desktop.cursor.warps, warps);
    // The kind before the change comes back, so a caller can restore it.
    EXPECT_EQ(ui().SetCursor(6, 10, 20), 5);
    EXPECT_EQ(desktop.cursor.warps, warps + 1);
    int32_t busy = 0;
    // The call's result of 0 means success, and the answer itself comes back through the
    // parameter. The pointer is still kind 6 here.
    ASSERT_EQ(tool.session->QueryBusy(&busy), 0);
    EXPECT_NE(busy, 0) << "the process sees a pointer other than the arrow as busy";
}

TEST_F(DrumWindow, TriggerQueriesAnswerFromTheTriggerList)
{
    EXPECT_FALSE(ui().HasEvents());
    // The value for an unknown trigger is the smallest positive normal float, not the most
    // negative one. It differs from 0, so a caller must compare with this exact value.
    EXPECT_EQ(ui().GetEventVelocity(12345), std::numeric_limits<float>::min());
    EXPECT_EQ(ui().GetEventPosition(12345), c_kbxNoPosition);
    EXPECT_EQ(ui().MoveEvent(12345, 10), 0);
    EXPECT_FALSE(ui().DeleteEvent(12345));

    ASSERT_TRUE(ui().AddEventAt(2000));
    EXPECT_TRUE(ui().HasEvents());
    const int32_t id = ui().GetNearestEventId(1900);
    // An id of 0 means that no trigger was found, as the window without a trigger list answers.
    ASSERT_NE(id, 0);
    EXPECT_EQ(ui().GetEventPosition(id), 2000);
    EXPECT_NE(ui().MoveEvent(id, 2500), 0);
    EXPECT_EQ(ui().GetEventPosition(id), 2500);

    CKbxEventManager& events = tool.PlugIn().GetEventManager();
    // At the top trigger level the one trigger plays at full velocity.
    events.SetLevel(1.0);
    ASSERT_EQ(events.GetEventById(id).velocity, 32767);
    EXPECT_EQ(ui().GetEventVelocity(id), 1.0f);
    events.SetLevel(0.5);
    // The window gives a velocity as a fraction of 32767, the full 16-bit value, so 32767 reads as
    // 1.0.
    EXPECT_FLOAT_EQ(ui().GetEventVelocity(id), float(events.GetEventById(id).velocity) / 32767.0f);
    EXPECT_TRUE(ui().DeleteEvent(id));
    EXPECT_FALSE(ui().HasEvents());
}

TEST_F(DrumWindow, ZoomReachesEveryWaveformViewAndTheTutorialsButtonOpensItsPage)
{
    // Half way to the zoom scalar 4: a gain of 2.5.
    ui().OnControlUpdated(e_kbxVerticalZoom, 0.5f, 0);
    // The gain runs from 1 to 4 over the control's range: 1 + 0.5 * (4 - 1) = 2.5.
    EXPECT_EQ(ui().GetTimeline()->GetGain(), 2.5);
    EXPECT_EQ(ui().GetLearnPanel().GetLearnTimeline()->GetGain(), 2.5);
    EXPECT_EQ(ui().GetLearnPanel().GetPatternView()->GetGain(), 2.5);

    // An id that is not the tutorials button opens nothing.
    ui().OpenHelpPage(CKBXUI::e_tutorialsButton + 1);
    EXPECT_TRUE(desktop.openedURLs.empty());
    ui().OpenHelpPage(CKBXUI::e_tutorialsButton);
    ASSERT_EQ(desktop.openedURLs.size(), 1u);
    EXPECT_EQ(desktop.openedURLs[0], std::string(CKBXUI::c_tutorialsAddress) + "/all");
}

// A window whose instance has no model yet: every query answers its default.
TEST(DrumWindowAlone, WithoutATriggerListEveryQueryAnswersItsDefault)
{
    // Built directly, with no shell, views or trigger list, so the calls below must cope without
    // all three.
    CKBXUI ui(std::make_shared<SKbxContext>());
    // Before any rate an empty range stays as it is.
    EXPECT_EQ(ui.Widened(ZebDataBounds{500, 500}), (ZebDataBounds{500, 500}));
    EXPECT_FALSE(ui.HasEvents());
    EXPECT_FALSE(ui.AddEventAt(100));
    EXPECT_EQ(ui.GetNearestEventId(100), 0);
    EXPECT_EQ(ui.GetEventPosition(1), c_kbxNoPosition);
    // 2 to the power of -126 is the smallest positive normal float, the same value that an unknown
    // trigger's velocity gives.
    EXPECT_EQ(ui.GetEventVelocity(1), std::ldexp(1.0f, -126));
    EXPECT_EQ(ui.GetActiveLayer(), -1);
    EXPECT_TRUE(ui.SetLayersEnabled(true));
    // Messages before the views exist change only the window's state.
    ui.HandleMessage(Bounds(10, 20));
    EXPECT_EQ(ui.GetPendingRange(), (ZebDataBounds{10, 20}));
    // This call and the two after it have no result to check. They pass by returning without
    // touching the views, which do not exist yet.
    ui.ButtonClicked(CKBXUI::e_analyzeButton);
    ui.NormalizeZoom();
    ui.Idle(*std::make_unique<QGfxCanvasEvent>());
}

// Built in the full mode (no plug-in object asked for the compact one),
// on a shell of its own without a model.
TEST(DrumWindowAlone, BuiltInTheFullModeItIsTallWithTheFullRows)
{
    // The log and the adapter are declared before the shell and so destroyed after it, which keeps
    // the adapter valid while the shell is attached to it.
    std::vector<std::string> log;
    qplugin_test::CRecordingUIAdapter adapter{log};
    auto* ui = new CKBXUI(std::make_shared<SKbxContext>());
    CQPlugInUIShell shell{ui};
    EpMessage<4096> size = Named(M::c_defaultViewSize);
    // Size 0 chooses the full mode. The message is delivered before the adapter is attached, so
    // the mode is already known at that point.
    size.AddInt32(M::c_sizeKey, 0);
    shell.DeliverMessageToUI(size);
    shell.AttachUIAdapter(&adapter);

    EXPECT_EQ(shell.GetWidth(), 1044);
    EXPECT_EQ(shell.GetHeight(), 460);
    EXPECT_TRUE(ui->GetFullBackground()->IsShown(1));
    EXPECT_FALSE(ui->GetCompactBackground()->IsShown(1));
    EXPECT_EQ(ui->GetPagePanel()->GetSize(1), QGfxSizeF(1007, 398));
    EXPECT_EQ(ui->FindView("progressBar")->GetFrame(1), QGfxRectF(422, 265, 622, 285));
    EXPECT_EQ(ui->GetModalBox()->GetFrame(1), QGfxRectF(287, 72, 757, 215));
    EXPECT_EQ(ui->GetLoudnessSlider()->GetFrame(1), QGfxRectF(102, 276, 479, 306));
    EXPECT_EQ(ui->FindView("analyze")->GetFrame(1), QGfxRectF(936, 280, 1006, 303));
    EXPECT_EQ(ui->GetLearnPanel().GetLearnButton()->GetFrame(1), QGfxRectF(26, 280, 147, 303));
    EXPECT_EQ(ui->GetLearnPanel().GetPatternView()->GetFrame(1), QGfxRectF(26, 0, 278, 265));

    // The Samples page tells the plug-in object at its build that it shows
    // no package.
    ASSERT_EQ(adapter.messages.size(), 1u);
    EXPECT_TRUE(adapter.messages[0].IsNamed(M::c_setPackagePath));
    EXPECT_EQ(adapter.messages[0].GetString(M::c_packageKey, "<none>"), "");
    // Cleared so that the counts below cover only what the following calls send.
    adapter.messages.clear();
    // Without a model the sliders' refills and the buttons' updates do
    // nothing, and the clicks send nothing.
    ui->UpdateHistograms();
    EXPECT_EQ(HistogramValues(ui->GetLoudnessSlider()), 0u);
    ui->ButtonClicked(CKBXUI::e_analyzeButton);
    EXPECT_TRUE(adapter.messages.empty());
    // The Learn page's own buttons talk to the plug-in object through the shell.
    ui->GetLearnPanel().HandleCommand(CKbxLearnPanel::e_learn);
    ui->GetLearnPanel().HandleCommand(99);
    // One message for two commands: Learn sends its request, and the unknown command 99 sends
    // nothing.
    ASSERT_EQ(adapter.messages.size(), 1u);
    EXPECT_TRUE(adapter.messages[0].IsNamed(M::c_learn));
}

} // namespace
