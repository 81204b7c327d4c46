// The drum tool's window opened in the simulated workstation only after the
// instance set up its range (and analysed it): what the window hears as it
// opens, and the views showing the range and the analysis from the start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostSim/EditorWindow.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/Window/CKbxLearnPanel.h"
#include "PQM/Source/Waveform/IHistogramDataSource.h"
#include "PQM/Source/KbxMessages.h"
#include "PQM/Source/Window/QGfxHistogramSlider.h"
#include "PQM/Source/Window/QGfxKBXTimeline.h"
#include "Support/DrumToolHost.h"
#include "Support/SyntheticDrumTrack.h"

namespace {

namespace M = KbxMessages;
using kbxtest::DrumTool;

class LateDrumWindow : public kbxtest::DrumToolHost {
protected:
    void TearDown() override
    {
        window.reset();
        tool = DrumTool{};
        DrumToolHost::TearDown();
    }

    void Open()
    {
        tool.Window().GetHeardMessages().clear();
        window = std::make_unique<hostsim::EditorWindow>(host, *tool.instance, &tokenServer);
        window->Idle(2);
    }
    // The names (and views of "Draw") the window heard as it opened.
    std::vector<std::string> Heard()
    {
        std::vector<std::string> names;
        for (EpMessage<4096>& message : tool.Window().GetHeardMessages()) {
            std::string name = message.GetString("\x07\x06\x02");
            if (message.IsNamed(M::c_draw))
                name += " " + message.GetString(M::c_viewKey, M::c_nullText);
            names.push_back(name);
        }
        return names;
    }

    DrumTool tool;
    std::unique_ptr<hostsim::EditorWindow> window;
};

TEST_F(LateDrumWindow, AFreshInstanceTellsTheOpeningWindowOnlyItsRate)
{
    tool = Make();
    Open();
    EXPECT_EQ(Heard(), std::vector<std::string>{M::c_setSampleRate});
}

// The rate comes first, so an insertion point is widened as a "Bounds" of
// an open window is.
TEST_F(LateDrumWindow, AnInsertionPointMadeBeforeOpeningIsShownWidened)
{
    tool = Make();
    tool.session->SetTrack(kbxtest::FlatTrack(88200, 0.5f));
    ASSERT_EQ(tool.session->Select(44100, 44100), 0);
    Open();
    EXPECT_EQ(Heard(), (std::vector<std::string>{M::c_setSampleRate, M::c_bounds, "Draw sliders", "Draw learn"}));
    const ZebDataBounds shown{44000, 45000};
    EXPECT_EQ(tool.Window().GetTimeline()->VisibleRegion().Get(0), shown);
    EXPECT_EQ(tool.Window().GetLearnPanel().GetLearnTimeline()->VisibleRegion().Get(0), shown);
    // The Samples page hears of it 100 ms later on the host's ticks (of a
    // sixtieth of a second each), whatever the time the test takes.
    EXPECT_NE(tool.Window().GetSamplesRange(), shown);
    window->Idle(4);
    EXPECT_NE(tool.Window().GetSamplesRange(), shown);
    window->Idle(2);
    EXPECT_EQ(tool.Window().GetSamplesRange(), shown);
}

TEST_F(LateDrumWindow, AnAnalysisMadeBeforeOpeningFillsTheTimelineAndTheHistograms)
{
    tool = Make();
    const drumtrack::STrack track = drumtrack::RenderHits(
        44100, 88200, {{drumtrack::EDrum::e_snare, 10000, 0.0}, {drumtrack::EDrum::e_snare, 40000, -12.0}}, -60.0,
        5);
    tool.session->SetTrack(hostsim::Channels{track.m_left, track.m_right});
    ASSERT_EQ(tool.session->Select(0, 88200), 0);
    tool.process->StartAnalysis(CKBXAudioSuite::e_analyse);
    RunToEnd(tool);
    const int32_t triggers = tool.PlugIn().GetEventManager().GetCount(CKbxEventManager::e_mainList);
    ASSERT_GT(triggers, 0);

    Open();
    EXPECT_EQ(tool.Window().GetTimeline()->VisibleRegion().Get(0), (ZebDataBounds{0, 88200}));
    uint32_t values = 0;
    for (const SHistogramBin& bin : tool.Window().GetLoudnessSlider()->GetSource()->GetBins())
        values += bin.m_count;
    EXPECT_EQ(values, uint32_t(triggers));
    EXPECT_TRUE(tool.Window().GetLoudnessSlider()->IsEnabled());
}

} // namespace
