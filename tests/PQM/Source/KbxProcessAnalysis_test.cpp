// The detector inside the drum tool's process, driven by the simulated
// workstation: analysis and learning runs over synthetic drum tracks end in
// the trigger list and in the window's messages, two instances keep their
// own triggers, and the host's delivery size does not change the records.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Support/DrumToolHost.h"
#include "Support/KbxAnalysisRun.h"
#include "Support/KbxTriggerChecks.h"
#include "Support/SyntheticDrumTrack.h"

using kbxtest::DrumTool;
using drumtrack::EDrum;

namespace {

class DrumAnalysis : public kbxtest::DrumToolHost {
protected:
    // Puts the track on the tool's session, selects all of it and starts a
    // run with the detection controls at their defaults.
    static void Start(DrumTool& io_tool, const drumtrack::STrack& i_track, uint32_t i_mode,
                      int32_t i_delivery = 1024)
    {
        io_tool.session->SetTrack(hostsim::Channels{i_track.m_left, i_track.m_right});
        io_tool.session->SetDelivery(i_delivery);
        ASSERT_EQ(io_tool.session->Select(0, i_track.Frames()), 0);
        kbxtest::SetDetectionDefaults(io_tool.PlugIn());
        io_tool.Window().GetHeardMessages().clear();
        ASSERT_EQ(io_tool.process->StartAnalysis(i_mode), 0);
    }
    static kbxtest::SMatch Match(DrumTool& i_tool, const drumtrack::STrack& i_track)
    {
        return kbxtest::MatchHits(kbxtest::IncludedPositions(i_tool.PlugIn().GetEventManager()),
                                  i_track.PositionsOf(EDrum::e_snare), i_track.m_sampleRate * 5 / 1000);
    }
    // The names of the messages the window heard, with their view or
    // polarity entry.
    static std::vector<std::string> Heard(DrumTool& i_tool)
    {
        std::vector<std::string> names;
        for (EpMessage<4096>& message : i_tool.Window().GetHeardMessages()) {
            for (const char* name : {"ProcessingFinished", "NormalizeZoom", "DetectedPolarity", "Draw"})
                if (message.IsNamed(name)) {
                    std::string text = name;
                    for (const char* key : {"view", "polarity"})
                        if (message.Find(key))
                            text += std::string(" ") + key + "=" + message.GetFoundString();
                    names.push_back(text);
                }
        }
        return names;
    }
};

drumtrack::STrack SnareTrack(uint32_t i_seed, double i_bpm = 120.0)
{
    drumtrack::SGroove groove;
    groove.m_bars = 8;
    groove.m_seed = i_seed;
    groove.m_bpm = i_bpm;
    return drumtrack::MakeGroove(groove);
}

TEST_F(DrumAnalysis, SnareTrackRunFindsTheHitsAndTellsTheWindow)
{
    const drumtrack::STrack track = SnareTrack(1);
    DrumTool tool = Make();
    Start(tool, track, CKBXAudioSuite::e_analyse);
    RunToEnd(tool);
    EXPECT_EQ(offline.StatusTextsOf(tool.Handle(), 6),
              (std::vector<std::string>{"Analysis Pass 1 of 4", "Analysis Pass 3 of 4"}));
    EXPECT_EQ(tool.process->GetState(), CKBXAudioSuite::e_selection);
    EXPECT_EQ(tool.PlugIn().GetAnalysesFinished(), 1);

    const kbxtest::SMatch m = Match(tool, track);
    std::printf("snare track through the process: %d hits, %d triggers, precision %.3f, recall %.3f\n",
                m.m_expected, m.m_detected, m.Precision(), m.Recall());
    EXPECT_GE(m.Precision(), 0.95);
    EXPECT_GE(m.Recall(), 0.95);

    const int32_t vote = tool.Algorithm().GetPolarityVote();
    const std::string polarity = vote < 0 ? "-" : vote > 0 ? "+" : "?";
    EXPECT_EQ(Heard(tool), (std::vector<std::string>{"ProcessingFinished", "NormalizeZoom",
                                                     "DetectedPolarity polarity=" + polarity}));
}

TEST_F(DrumAnalysis, LearnRunLeavesAPatternAndRedrawsTheLearnPage)
{
    const drumtrack::STrack track = SnareTrack(2);
    DrumTool tool = Make();
    Start(tool, track, CKBXAudioSuite::e_learn);
    RunToEnd(tool);
    EXPECT_EQ(tool.PlugIn().GetLearnsFinished(), 1);
    EXPECT_TRUE(tool.Algorithm().HasPattern());
    EXPECT_TRUE(tool.PlugIn().GetEventManager().IsLearned());
    EXPECT_EQ(tool.PlugIn().GetEventManager().GetCount(CKbxEventManager::e_mainList), 0)
        << "a learning run adds no triggers";
    EXPECT_EQ(Heard(tool), (std::vector<std::string>{"Draw view=learn"}));
}

// Two instances on different tracks run their analyses interleaved, tick by
// tick; each list holds its own track's hits. The first then goes, and the
// second analyses again.
TEST_F(DrumAnalysis, TwoInstancesOnDifferentTracksKeepTheirOwnTriggers)
{
    const drumtrack::STrack tracks[2] = {SnareTrack(3, 120.0), SnareTrack(4, 97.0)};
    DrumTool tools[2] = {Make(), Make()};
    for (int k = 0; k < 2; ++k)
        Start(tools[k], tracks[k], CKBXAudioSuite::e_analyse);
    for (int tick = 0; tick < 20; ++tick)
        for (DrumTool& tool : tools)
            tool.session->Idle();
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(tools[k].PlugIn().GetAnalysesFinished(), 1);
        const kbxtest::SMatch own = Match(tools[k], tracks[k]);
        const kbxtest::SMatch other = Match(tools[k], tracks[1 - k]);
        std::printf("instance %d: own track precision %.3f recall %.3f; other track precision %.3f\n", k,
                    own.Precision(), own.Recall(), other.Precision());
        EXPECT_GE(own.Precision(), 0.95);
        EXPECT_GE(own.Recall(), 0.95);
        EXPECT_LT(other.Precision(), 0.5);
        EXPECT_EQ(Heard(tools[k]).size(), 3u);
    }
    const std::vector<SKbxEvent> before = kbxtest::StoredEvents(tools[1].PlugIn().GetEventManager());
    tools[0] = DrumTool{};
    Start(tools[1], tracks[1], CKBXAudioSuite::e_analyse);
    RunToEnd(tools[1]);
    EXPECT_EQ(tools[1].PlugIn().GetAnalysesFinished(), 2);
    EXPECT_TRUE(kbxtest::SameRecords(kbxtest::StoredEvents(tools[1].PlugIn().GetEventManager()), before))
        << "the same selection analysed again gives the same triggers";
}

// Gated runs (all four passes) with the host delivering 64, 1024 or 8192
// frames at a time give the same records.
TEST_F(DrumAnalysis, DeliverySizeDoesNotChangeTheTriggers)
{
    drumtrack::SGroove groove;
    groove.m_bars = 4;
    groove.m_kickDb = -14.0;
    groove.m_hatDb = -14.0;
    const drumtrack::STrack track = drumtrack::MakeGroove(groove);
    std::vector<std::vector<SKbxEvent>> runs;
    for (const int32_t delivery : {64, 1024, 8192}) {
        SCOPED_TRACE(delivery);
        DrumTool tool = Make();
        // A new instance may take the handle of one that went before it.
        const size_t textsBefore = offline.StatusTextsOf(tool.Handle(), 6).size();
        tool.PlugIn().OnControlValueChanged(CKBX::e_gate, nullptr, 1.0);
        Start(tool, track, CKBXAudioSuite::e_analyse, delivery);
        RunToEnd(tool);
        EXPECT_EQ(offline.StatusTextsOf(tool.Handle(), 6).size() - textsBefore, 4u);
        runs.push_back(kbxtest::StoredEvents(tool.PlugIn().GetEventManager()));
        ASSERT_GT(runs.back().size(), 10u);
    }
    EXPECT_TRUE(kbxtest::SameRecords(runs[0], runs[1]));
    EXPECT_TRUE(kbxtest::SameRecords(runs[0], runs[2]));
}

} // namespace
