// The Samples page in the drum tool's window, opened in the simulated
// workstation: the fresh page, layers imported through its IMPORT buttons,
// rows dragged between the set panes and out of them, the package buttons,
// the zoom to the hit, and samples removed while they sound.
#include "PQM/Source/Window/CKbxSamplePanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Common/QGfxViews/QGfxAccordion.h"
#include "Common/QGfxViews/QGfxAccordionPane.h"
#include "Common/QGfxViews/QGfxButton.h"
#include "Common/QGfxViews/Text/QGfxText.h"
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QPlugIn/CQPlugInUIShell.h"
#include "Common/XPlatform/XTime.h"
#include "HostABI/EditorEntries.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/LoadedBundle.h"
#include "PQM/Source/Window/CKBXSampleView.h"
#include "PQM/Source/Engine/CKBXSamples.h"
#include "PQM/Source/Window/CKbxSampleStack.h"
#include "PQM/Source/KbxControlTable.h"
#include "PQM/Source/KbxMessages.h"
#include "PQM/Source/Window/QGfxZoneSlider.h"
#include "Support/DrumToolHost.h"
#include "Support/PngReadBack.h"
#include "tests/PQM/Source/KbxTestAudio.h"

namespace {

namespace M = KbxMessages;
using kbxtest::DrumTool;

std::string Shown(QGfxText* i_text)
{
    i_text->Update();
    return i_text->GetText();
}

class SamplesPage : public kbxtest::DrumToolHost {
protected:
    void SetUp() override
    {
        DrumToolHost::SetUp();
        tool = Make();
        window = std::make_unique<hostsim::EditorWindow>(host, *tool.instance, &tokenServer);
        tool.Window().SetClock(clock);
        // Animations run on a clock the test moves: 50 ms an idle tick.
        tool.process->GetUIShell()->GetCanvas()->GetAnimationManager().SetClock([this]() { return now; });
        window->Click(548 + 36, 11 + 8);  // the Samples tab
        Settle();
        ASSERT_EQ(tool.Window().GetPageIndex(), CKBXUI::e_samplesPage);
    }
    void Settle()
    {
        for (int i = 0; i < 20; ++i) {
            now += 50;
            window->Idle(1);
        }
    }
    void TearDown() override
    {
        window.reset();
        tool = DrumTool{};
        DrumToolHost::TearDown();
    }

    CKbxSamplePanel& panel() { return tool.Window().GetSamplesPanel(); }
    CKBXSamples& sets() { return tool.PlugIn().GetSamples(); }

    // Imports one mono file of the length into the set through the pane's
    // IMPORT button, as the user would choose it in the open dialog.
    void Import(int32_t i_set, const std::string& i_name, double i_seconds, double i_amplitude)
    {
        const std::string path = folder.Path(i_name);
        ASSERT_TRUE(kbxtest::WriteSineWav(path, 44100, 1, i_seconds, {220.0}, i_amplitude));
        desktop.ScriptDialog({path});
        QGfxButton* import = panel().GetImportButton(i_set);
        ASSERT_NE(import, nullptr);
        panel().HandleCommand(int32_t(import->GetId()));
        Settle();
    }
    // The middle of a view, in window pixels.
    static QGfxPointF Centre(QGfxView* i_view)
    {
        const QGfxRectF r = i_view->GetCanvasRect(1);
        return QGfxPointF((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void DragTo(QGfxView* i_from, float i_x, float i_y)
    {
        const QGfxPointF from = Centre(i_from);
        window->Drag(int32_t(from.x), int32_t(from.y), int32_t(i_x), int32_t(i_y), 12);
        Settle();
    }

    CXManualClock clock;
    uint64_t now = 1;
    kbxtest::ScratchFolder folder;
    DrumTool tool;
    std::unique_ptr<hostsim::EditorWindow> window;
};

TEST_F(SamplesPage, AFreshPageHasPaneZeroReadyAndTheFirstLayerOpensIt)
{
    QGfxAccordion* accordion = panel().GetAccordion();
    ASSERT_NE(accordion, nullptr);
    ASSERT_EQ(accordion->GetPanes().size(), 6u);
    EXPECT_TRUE(accordion->GetPane(0)->IsEnabled());
    for (int32_t set = 1; set < 6; ++set) {
        EXPECT_FALSE(accordion->GetPane(set)->IsEnabled()) << set;
        EXPECT_FLOAT_EQ(accordion->GetPane(set)->GetDimFactor(), 0.4f) << set;
        EXPECT_FALSE(panel().GetToggleButton(set)->IsShown(1)) << set;
        EXPECT_FALSE(panel().GetImportButton(set)->IsShown(1)) << set;
        EXPECT_EQ(panel().GetImportButton(set)->GetId(), 22 + set);
    }
    EXPECT_EQ(panel().GetOpenSet(), -1);
    EXPECT_EQ(Shown(panel().GetPackagePathText()), " no .hpx package loaded ");
    EXPECT_FALSE(panel().GetSaveButton()->IsEnabled());
    EXPECT_FALSE(panel().GetSaveAsButton()->IsEnabled());

    Import(0, "kick.wav", 0.2, 0.5);
    ASSERT_EQ(sets().GetLayerCount(0), 1);
    EXPECT_EQ(panel().GetOpenSet(), 0);
    EXPECT_EQ(accordion->GetOpenPane(), accordion->GetPane(0));
    EXPECT_EQ(panel().GetSampleStack(0)->GetCount(), 1u);
    EXPECT_TRUE(accordion->GetPane(1)->IsEnabled());
    EXPECT_TRUE(panel().GetToggleButton(1)->IsShown(1));
    EXPECT_TRUE(panel().GetImportButton(1)->IsShown(1));
    EXPECT_FALSE(panel().GetImportButton(2)->IsShown(1));
    // The open set's views, faded in, show its sample.
    EXPECT_TRUE(panel().GetSampleView(0)->IsShown(1));
    EXPECT_EQ(Shown(panel().GetNameButton(0)), sets().GetSelectedSample(0)->GetKey());
    EXPECT_EQ(panel().GetZoneSlider(0)->GetZones().size(), 1u);
}

TEST_F(SamplesPage, ThePictureShowsTheOpenSampleAndItsRowsTintedLoudestFirst)
{
    Import(0, "kick.wav", 0.3, 0.8);
    Import(0, "snare.wav", 0.3, 0.2);
    window->DrawAll();
    const std::string png = getenv("KBX_PNG") ? getenv("KBX_PNG") : folder.Path("samples.png");
    window->WritePng(png);
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> rgb = testsupport::ReadPngRgb(png, &width, &height);
    ASSERT_EQ(width, 1044);
    const auto at = [&](const QGfxPointF& i_point) {
        EXPECT_LT(int(i_point.y), height);
        const size_t i = (size_t(i_point.y) * size_t(width) + size_t(i_point.x)) * 3;
        return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    // The rows' waveforms run through their middles: the loudest in red,
    // the quietest in green.
    const auto loud = at(Centre(panel().GetSampleStack(0)->GetView(0)));
    const auto quiet = at(Centre(panel().GetSampleStack(0)->GetView(1)));
    EXPECT_GT(loud[0], loud[1] + 40) << loud[0] << " " << loud[1];
    EXPECT_GT(quiet[1], quiet[0] + 40) << quiet[0] << " " << quiet[1];
    // The open set's large view draws its waveform in the view's own green.
    const auto large = at(Centre(panel().GetSampleView(0)));
    EXPECT_GT(large[1], large[0] + 40) << large[0] << " " << large[1];
    // The header's LOAD button is blue.
    const auto load = at(Centre(panel().GetLoadButton()));
    EXPECT_GT(load[2], load[0] + 40);
}

TEST_F(SamplesPage, TheLastRowOfSetOneDraggedOntoSetZeroMovesTheSample)
{
    Import(0, "kick.wav", 0.2, 0.5);
    Import(1, "snare.wav", 0.2, 0.25);
    ASSERT_EQ(sets().GetSetCount(), 2u);
    CKbxSampleStack* source = panel().GetSampleStack(1);
    ASSERT_EQ(source->GetCount(), 1u);
    const QGfxPointF target = Centre(panel().GetSampleStack(0)->GetView(0));
    DragTo(source->GetView(0), target.x, target.y + 70);
    EXPECT_EQ(sets().GetLayerCount(0), 2);
    EXPECT_EQ(sets().GetSetCount(), 1u);
    EXPECT_EQ(panel().GetSampleStack(0)->GetCount(), 2u);
    EXPECT_EQ(panel().GetSampleStack(1)->GetCount(), 0u);
    // Every pane was refreshed: the emptied pane is dimmed again.
    EXPECT_FALSE(panel().GetAccordion()->GetPane(2)->IsEnabled());
    for (size_t row = 0; row < 2; ++row) {
        auto* view = dynamic_cast<CKBXSampleView*>(panel().GetSampleStack(0)->GetView(row));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetSample(), sets().GetSampleAt(0, int32_t(row))) << row;
    }
}

// With a second instance made after this one (the process-wide "most
// recent" pointers now name it), this window's row still auditions on its
// own instance's process.
TEST_F(SamplesPage, ARowAuditionsOnItsOwnInstanceWhenANewerOneIsOpen)
{
    Import(0, "kick.wav", 0.2, 0.5);
    tool.session->SetTrack(kbxtest::FlatTrack(44100, 0.0f));
    ASSERT_EQ(tool.session->Select(0, 44100), 0);
    DrumTool newer = Make();
    auto* row = dynamic_cast<CKBXSampleView*>(panel().GetSampleStack(0)->GetView(0));
    ASSERT_NE(row, nullptr);
    row->Audition();
    EXPECT_TRUE(tool.process->IsAuditionActive());
    EXPECT_FALSE(newer.process->IsAuditionActive());
}

TEST_F(SamplesPage, ARowReleasedOutsideEveryStackRemovesItsLayerEvenWhileItSounds)
{
    Import(0, "kick.wav", 0.2, 0.5);
    Import(0, "snare.wav", 0.2, 0.25);
    ASSERT_EQ(sets().GetLayerCount(0), 2);
    tool.session->SetTrack(kbxtest::FlatTrack(44100, 0.0f));
    ASSERT_EQ(tool.session->Select(0, 44100), 0);
    // The quieter layer's row auditions its sample (as its play button
    // does) and is dragged away before the preview has played: the row, its
    // cache and the sample go.
    auto* row = dynamic_cast<CKBXSampleView*>(panel().GetSampleStack(0)->GetView(1));
    ASSERT_NE(row, nullptr);
    row->Audition();
    EXPECT_TRUE(tool.process->IsAuditionActive());
    DragTo(row, 500, 10);
    EXPECT_EQ(sets().GetLayerCount(0), 1);
    EXPECT_EQ(panel().GetSampleStack(0)->GetCount(), 1u);
    tool.session->Idle(3);
    // The preview pass plays what the audition took: the quiet layer.
    float peak = 0.0f;
    for (const auto& pass : tool.session->Passes())
        if (pass.kind == hostsim::OfflineSession::PassKind::e_preview)
            for (float value : pass.output[0])
                peak = std::max(peak, std::fabs(value));
    EXPECT_GT(peak, 0.05f);
}

TEST_F(SamplesPage, ClickingARowOfTheOpenSetPlaysFromThatLayer)
{
    Import(0, "loud.wav", 0.2, 0.8);
    Import(0, "middle.wav", 0.2, 0.3);
    Import(0, "quiet.wav", 0.2, 0.05);
    ASSERT_EQ(sets().GetLayerCount(0), 3);
    const std::vector<float> table = sets().GetLevelTable(0);
    ASSERT_EQ(table.size(), 3u);
    const QGfxPointF row = Centre(panel().GetSampleStack(0)->GetView(1));
    window->Click(int32_t(row.x), int32_t(row.y));
    Settle();
    // Rows count from the loudest, the table from the quietest: the Layer
    // control gets 1 - table[1], which puts the sets at that layer's
    // threshold.
    EXPECT_NEAR(sets().GetLayerPosition(), table[1], 1e-3);
    EXPECT_NE(table[1], table[0]);
}

TEST_F(SamplesPage, SaveFollowsChangesSinceThePackageAndSaveAsALoadedPackage)
{
    Import(0, "kick.wav", 0.2, 0.5);
    EXPECT_TRUE(panel().GetSaveButton()->IsEnabled()) << "sets that no package holds yet";
    EXPECT_FALSE(panel().GetSaveAsButton()->IsEnabled());

    const std::string package = folder.Path("kit.hpx");
    desktop.ScriptDialog({package});
    panel().HandleCommand(CKbxSamplePanel::c_saveCommand);
    window->Idle(3);
    EXPECT_EQ(Shown(panel().GetPackagePathText()), package);
    EXPECT_FALSE(panel().GetSaveButton()->IsEnabled()) << "the sets are the package's";
    EXPECT_TRUE(panel().GetSaveAsButton()->IsEnabled());

    panel().NudgeOffset(5, 0, true);
    EXPECT_TRUE(panel().GetSaveButton()->IsEnabled()) << "an offset changed since";
    EXPECT_TRUE(panel().GetSaveAsButton()->IsEnabled());

    panel().SetEnabled(false);
    EXPECT_FALSE(panel().GetSaveButton()->IsEnabled());
    EXPECT_FALSE(panel().GetSaveAsButton()->IsEnabled());
    EXPECT_FALSE(panel().GetLoadButton()->IsEnabled());
    EXPECT_FALSE(panel().GetAccordion()->GetPane(0)->IsEnabled());
    panel().SetEnabled(true);
    EXPECT_TRUE(panel().GetSaveButton()->IsEnabled());
}

TEST_F(SamplesPage, TheHitZoomShowsEightMillisecondsOfTheRange)
{
    Import(0, "kick.wav", 0.5, 0.5);
    CKBXSampleView* view = panel().GetSampleView(0);
    const ZebDataBounds whole = view->VisibleRegion().Get(1);
    ASSERT_LT(whole.m_start, whole.m_end);
    panel().SetZoomToHit(true);
    const double length = double(sets().GetMaxLength() + sets().GetPreRoll());
    const double zoom = 44100.0 * 0.008 / length;
    EXPECT_EQ(view->VisibleRegion().Get(1),
              (ZebDataBounds{0, int64_t(std::trunc(double(whole.m_end) * zoom))}));
    // A refresh keeps the zoomed region while the zoom is on.
    panel().RefreshSampleView(-1, false);
    EXPECT_EQ(view->VisibleRegion().Get(1).m_end, int64_t(std::trunc(double(whole.m_end) * zoom)));
    panel().SetZoomToHit(false);
    EXPECT_EQ(view->VisibleRegion().Get(1).m_end, int64_t(std::trunc(double(whole.m_end) * zoom)))
        << "1.0 keeps the end where it is";
}

TEST_F(SamplesPage, ImportButtonsKeepTheirIdsAndLoadIntoTheirPanesSet)
{
    Import(0, "kick.wav", 0.2, 0.5);
    Import(1, "snare.wav", 0.2, 0.5);
    Import(2, "tom.wav", 0.3, 0.5);  // the third pane's IMPORT, id 24
    ASSERT_EQ(sets().GetSetCount(), 3u);
    EXPECT_EQ(sets().GetSampleAt(2, 0)->m_frames, 13230);
    // The third pane dragged to the first place takes its button and its set along.
    panel().MovePane(2, 0);
    panel().RefreshAllPanes();
    EXPECT_EQ(panel().FindSetOfButton(24), 0);
    EXPECT_EQ(panel().GetImportButton(0)->GetId(), 24);
    EXPECT_EQ(sets().GetSampleAt(0, 0)->m_frames, 13230);
    EXPECT_EQ(panel().FindSetOfButton(99), 0) << "no such button: set 0";
    Import(0, "tom2.wav", 0.1, 0.25);  // the same button, now the first pane's
    EXPECT_EQ(sets().GetLayerCount(0), 2);
    EXPECT_EQ(sets().GetLayerCount(2), 1);
}

TEST_F(SamplesPage, ClosingTheWindowDuringARowDragLeavesNothingBehind)
{
    Import(0, "kick.wav", 0.2, 0.5);
    Import(0, "snare.wav", 0.2, 0.25);
    const QGfxPointF from = Centre(panel().GetSampleStack(0)->GetView(0));
    const auto close = tool.instance->Bundle().Require<ZvCloseEditorFn>(ZV_ENTRY_CLOSE_EDITOR);
    // The host closes the editor while the row floats under the held mouse.
    try {
        window->DragWith(int32_t(from.x), int32_t(from.y), int32_t(from.x) + 40, int32_t(from.y) + 40, 6,
                         [&](int32_t i_step) {
                             if (i_step == 4) {
                                 EXPECT_EQ(close(tool.instance->Handle()), 0);
                             }
                         });
    } catch (const std::exception& i_error) {
        // The simulated window redraws after the mouse call: there is no
        // editor left to draw.
        EXPECT_NE(std::string(i_error.what()).find("draw"), std::string::npos) << i_error.what();
    }
    EXPECT_EQ(sets().GetLayerCount(0), 2) << "the row was dropped nowhere while the window went";
    window.reset();
    // The instance, its window object and the floating row go together.
    tool = DrumTool{};
}

} // namespace
