// The render engine inside the drum tool's process, driven by the simulated
// workstation: after an analysis of a synthetic snare track a render pass
// writes clicks at the included triggers, or the replacement sample of set
// 0 with each hit on its trigger; two instances render their own triggers
// with their own sets; the playback controls reach the instance's own sets
// and render engine; the plug-in object's idle re-analysis keeps the
// user's triggers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "KbxSampleFixtures.h"
#include "PQM/Source/Engine/IKbxSampleSets.h"
#include "PQM/Source/KbxControlTable.h"
#include "PQM/Source/SKbxContext.h"
#include "Support/DrumToolHost.h"
#include "Support/KbxAnalysisRun.h"
#include "Support/KbxClickReference.h"
#include "Support/KbxTriggerChecks.h"
#include "Support/SyntheticDrumTrack.h"

using drumtrack::EDrum;
using kbxtest::DrumTool;
using Kind = hostsim::OfflineSession::PassKind;

namespace {

// The seed and tempo set tracks apart. A test with two instances needs both to differ, so that one
// instance's triggers cannot pass for the other's.
drumtrack::STrack SnareTrack(uint32_t i_seed, double i_bpm = 120.0)
{
    drumtrack::SGroove groove;
    groove.m_bars = 4;
    groove.m_seed = i_seed;
    groove.m_bpm = i_bpm;
    return drumtrack::MakeGroove(groove);
}

// A sample whose loudest frame (1.0) lies 40 frames in, started 40 early.
SSample HitSample()
{
    std::vector<float> data(600);
    // The level falls off on both sides of frame 40 and the sign flips every frame. The formula
    // gives 0.3 at frame 40 and about 0.28 beside it; the next line lifts frame 40 to 1.0, which
    // leaves one clear loudest frame for ExpectHitsOn to find.
    for (size_t k = 0; k < data.size(); ++k)
        data[k] = float(std::exp(-std::fabs(double(k) - 40.0) / 15.0) * (k % 2 ? -0.3 : 0.3));
    data[40] = 1.0f;
    // The offset of -40 cancels the 40 frames before the peak: for a trigger at 10000 the sample
    // starts at 9960 and its loudest frame falls on 10000.
    return kbxtest::MakeSample("/k/hit.wav", data, data, -40);
}

// A test calls Analyse first, then loads a sample if it wants one, and compares what Render
// returns with the triggers from Included. The expected values come from the instance's own list,
// not from the track's true hits, so a slightly misplaced detection does not fail a render check.
class DrumRenderPass : public kbxtest::DrumToolHost {
protected:
    // The whole track selected and analysed with the detection defaults.
    void Analyse(DrumTool& io_tool, const drumtrack::STrack& i_track)
    {
        io_tool.session->SetTrack(hostsim::Channels{i_track.m_left, i_track.m_right});
        ASSERT_EQ(io_tool.session->Select(0, i_track.Frames()), 0);
        // The controls must be set before StartAnalysis, so that the run works with the defaults.
        kbxtest::SetDetectionDefaults(io_tool.PlugIn());
        ASSERT_EQ(io_tool.process->StartAnalysis(CKBXAudioSuite::e_analyse), 0);
        RunToEnd(io_tool);
        ASSERT_EQ(io_tool.PlugIn().GetAnalysesFinished(), 1);
        // A trigger counts as a hit within 5 ms, about 220 frames at 44100 Hz. Only recall is
        // checked, since an extra trigger is rendered like the others and does no harm to the
        // comparisons.
        const kbxtest::SMatch m = kbxtest::MatchHits(kbxtest::IncludedPositions(io_tool.PlugIn().GetEventManager()),
                                                     i_track.PositionsOf(EDrum::e_snare), i_track.m_sampleRate * 5 / 1000);
        ASSERT_GE(m.Recall(), 0.9);
    }
    static void LoadIntoSetZero(DrumTool& io_tool, const SSample& i_sample)
    {
        CKBXSamples& sets = io_tool.PlugIn().GetSamples();
        // The lock is held over both the add and the refresh, until the method returns, so that no
        // other holder of it meets a set that was added to but not yet refreshed.
        CKbxSetsLockScope hold(sets.GetLock());
        kbxtest::AddAndRefresh(sets, i_sample, 0);
    }
    static hostsim::Channels Render(DrumTool& io_tool)
    {
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
        // pass just run is the last in the list, and its output is returned as a copy.
        EXPECT_EQ(io_tool.session->RunPass(Kind::e_render), 0);
        return io_tool.session->Passes().back().output;
    }
    static std::vector<SKbxEvent> Included(DrumTool& i_tool, int64_t i_frames)
    {
        // The order of this list matters to ExpectClicks, which numbers the slots by it.
        return i_tool.PlugIn().GetEventManager().GetEventsInRange(ZebDataBounds{0, i_frames});
    }
    // Both channels are the click path of the included triggers, each click
    // taking the next of the eight slots.
    static void ExpectClicks(const hostsim::Channels& i_out, const std::vector<SKbxEvent>& i_triggers)
    {
        std::vector<std::tuple<int64_t, int, double>> clicks;
        // Slots repeat after eight: trigger 7 takes slot 7 and trigger 8 takes slot 0 again. The
        // count starts at 0 for each pass that is checked.
        for (size_t k = 0; k < i_triggers.size(); ++k)
            clicks.emplace_back(i_triggers[k].position, int(k % 8), kbxtest::ClickAmplitude(i_triggers[k].velocity));
        const std::vector<float> expected = kbxtest::ReferenceClicks(i_out[0].size(), clicks);
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_NEAR(i_out[c][i], expected[i], 1e-5) << "channel " << c << " frame " << i;
    }
    // Each trigger's hit is the loudest frame within 300 frames of it, no
    // more than one frame away.
    static void ExpectHitsOn(const std::vector<float>& i_out, const std::vector<SKbxEvent>& i_triggers)
    {
        for (const SKbxEvent& t : i_triggers) {
            // The search window is cut at both ends of the output: a trigger at 100 is searched
            // from frame 0 to 400. A louder hit less than 300 frames away would win the search, so
            // the tracks must keep their hits further apart.
            const auto from = i_out.begin() + std::max<int64_t>(t.position - 300, 0);
            const auto to = i_out.begin() + std::min<int64_t>(t.position + 300, int64_t(i_out.size()));
            // Compared by magnitude, so that a negative peak counts as well.
            const auto loudest = std::max_element(from, to, [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            EXPECT_LE(std::llabs(int64_t(loudest - i_out.begin()) - t.position), 1) << "trigger at " << t.position;
        }
    }
};

TEST_F(DrumRenderPass, WithoutSamplesTheRenderClicksAtTheIncludedTriggers)
{
    const drumtrack::STrack track = SnareTrack(11);
    DrumTool tool = Make();
    Analyse(tool, track);
    const std::vector<SKbxEvent> triggers = Included(tool, track.Frames());
    // With no triggers the click comparison would only compare silence.
    ASSERT_FALSE(triggers.empty());
    const hostsim::Channels out = Render(tool);
    // Analyse left the whole track selected, so the pass must be as long as the track.
    ASSERT_EQ(int64_t(out[0].size()), track.Frames());
    ExpectClicks(out, triggers);
}

TEST_F(DrumRenderPass, AReplacementSampleInSetZeroLandsEachHitOnItsTrigger)
{
    const drumtrack::STrack track = SnareTrack(12);
    DrumTool tool = Make();
    Analyse(tool, track);
    LoadIntoSetZero(tool, HitSample());
    const std::vector<SKbxEvent> triggers = Included(tool, track.Frames());
    const hostsim::Channels out = Render(tool);
    ExpectHitsOn(out[0], triggers);
    ExpectHitsOn(out[1], triggers);
}

TEST_F(DrumRenderPass, PlaybackControlsReachTheInstancesOwnSetsAndRenderEngine)
{
    DrumTool tool = Make();
    CKBX& plugIn = tool.PlugIn();
    CKBXSamples& sets = plugIn.GetSamples();
    // The instance's own sets and its algorithm's controls, each the object
    // itself: nothing in between to fall out of step.
    ASSERT_EQ(plugIn.GetSampleSets(), static_cast<IKbxSampleSets*>(&sets));
    EXPECT_EQ(plugIn.GetEngineControls(), static_cast<IKbxEngineControls*>(&tool.Algorithm()));

    // The sets count layers from the other end, so 0.25 is stored as 1 - 0.25 = 0.75.
    plugIn.OnControlValueChanged(e_kbxLayer, nullptr, 0.25);
    plugIn.OnControlChanged(e_kbxPlaybackMode, nullptr, CKBXSamples::e_random);
    plugIn.OnControlChanged(e_kbxLayerBlending, nullptr, 1);
    plugIn.OnControlChanged(e_kbxIntervalSpacing, nullptr, 1);
    EXPECT_FLOAT_EQ(sets.GetLayerPosition(), 0.75f) << "the control runs softest to loudest";
    EXPECT_EQ(sets.GetPlaybackMode(), CKBXSamples::e_random);
    EXPECT_EQ(sets.GetLayerBlending(), 1);
    EXPECT_EQ(sets.GetIntervalSpacing(), CKBXSamples::c_normalized);

    plugIn.OnControlChanged(e_kbxPad, nullptr, 2);
    plugIn.OnControlValueChanged(e_kbxWetDry, nullptr, 0.5);
    // Pad choice 2 stands for -6 dB, a gain of about 0.501.
    EXPECT_NEAR(tool.Algorithm().GetPadGain(), std::pow(10.0, -6.0 / 20.0), 1e-6);
    EXPECT_NEAR(tool.Algorithm().GetWetGain(), tool.Algorithm().GetDryGain(), 1e-6) << "an even mix";

    // The samples chunk lists what the sets hold.
    LoadIntoSetZero(tool, HitSample());
    const std::vector<SKbxLoadedSample> loaded = plugIn.ListLoadedSamples();
    // Stops here if the count is wrong, because the lines below index the first entry.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].set, 0u);
    EXPECT_EQ(loaded[0].layer, 0u);
    EXPECT_EQ(loaded[0].offset, -40);
    EXPECT_EQ(loaded[0].leftPath, "/k/hit.wav");
}

TEST_F(DrumRenderPass, TwoInstancesRenderTheirOwnTriggersWithTheirOwnSets)
{
    const drumtrack::STrack tracks[2] = {SnareTrack(13, 120.0), SnareTrack(14, 97.0)};
    DrumTool tools[2] = {Make(), Make()};
    for (int k = 0; k < 2; ++k)
        Analyse(tools[k], tracks[k]);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(tools[k].PlugIn().GetEngine(), &tools[k].Algorithm());
        EXPECT_EQ(tools[k].process->Context().samples, &tools[k].PlugIn().GetSamples());
    }
    // The global pointer names the second instance while the sample goes into the first. If
    // rendering went through the global, the first instance would click instead of playing its
    // sample.
    EXPECT_EQ(g_kbxSamples, &tools[1].PlugIn().GetSamples()) << "the most recent instance's";
    LoadIntoSetZero(tools[0], HitSample());

    const hostsim::Channels first = Render(tools[0]);
    const hostsim::Channels second = Render(tools[1]);
    ExpectHitsOn(first[0], Included(tools[0], tracks[0].Frames()));
    ExpectClicks(second, Included(tools[1], tracks[1].Frames()));

    // The first goes; the second still renders its own.
    tools[0] = DrumTool{};
    // Removing the older instance must leave the global pointer on the one still alive.
    EXPECT_EQ(g_kbxSamples, &tools[1].PlugIn().GetSamples());
    ExpectClicks(Render(tools[1]), Included(tools[1], tracks[1].Frames()));
    // With the last instance gone the globals must be null, or they would point at destroyed
    // objects.
    tools[1] = DrumTool{};
    EXPECT_EQ(g_kbxSamples, nullptr);
    EXPECT_EQ(g_kbxClipSource, nullptr);
    EXPECT_EQ(g_kbxAlgorithmSource, nullptr);
}

TEST_F(DrumRenderPass, AGateChangeReanalysesOnIdleAndKeepsTheUsersTriggers)
{
    const drumtrack::STrack track = SnareTrack(15);
    DrumTool tool = Make();
    Analyse(tool, track);
    CKbxEventManager& list = tool.PlugIn().GetEventManager();
    const std::vector<int64_t> detected = kbxtest::IncludedPositions(list);
    // Halfway between two detected hits, where the detector itself placed nothing: hits at 22050
    // and 66150 give 44100.
    const int64_t added = (detected[0] + detected[1]) / 2;
    ASSERT_TRUE(list.AddEvent(added, 0.0f));
    // A range one frame wide picks out the third trigger. The test edits a copy, and ModifyEvent
    // writes it back to the list.
    SKbxEvent moved = list.GetEventsInRange({detected[2], detected[2] + 1})[0];
    // 600 frames takes it well outside the 300 frames either side that are checked at the old
    // place below.
    moved.position += 600;
    ASSERT_TRUE(list.ModifyEvent(moved));

    tool.PlugIn().OnControlValueChanged(CKBX::e_gate, nullptr, 1.0);
    const int64_t changed = tool.PlugIn().GetLastGateChange();
    ASSERT_NE(changed, 0);
    // Idle is handed the time, so the test steps past the rest period without waiting. Exactly
    // c_gateRest is still too early; one more starts the run.
    tool.PlugIn().Idle(changed + CKBX::c_gateRest);
    EXPECT_FALSE(tool.Algorithm().IsIdleAnalysing()) << "the gate has not rested long enough";
    tool.Window().GetHeardMessages().clear();
    tool.PlugIn().Idle(changed + CKBX::c_gateRest + 1);
    ASSERT_TRUE(tool.Algorithm().IsIdleAnalysing());
    // Each Idle call does part of the work, though the time passed in stays the same. The limit of
    // 1000 keeps a run that never ends from hanging the test.
    for (int i = 0; i < 1000 && tool.Algorithm().IsIdleAnalysing(); ++i)
        tool.PlugIn().Idle(changed + CKBX::c_gateRest + 2);
    ASSERT_FALSE(tool.Algorithm().IsIdleAnalysing());

    std::vector<std::string> heard;
    for (EpMessage<4096>& message : tool.Window().GetHeardMessages())
        for (const char* name : {"StartIdleAnalysis", "IdleAnalysisFinished", "ProcessingFinished"})
            if (message.IsNamed(name))
                heard.push_back(name);
    EXPECT_EQ(heard, (std::vector<std::string>{"StartIdleAnalysis", "IdleAnalysisFinished", "ProcessingFinished"}));
    const std::vector<int64_t> after = kbxtest::IncludedPositions(list);
    // Exactly one: the user's trigger was neither dropped nor doubled.
    EXPECT_EQ(std::count(after.begin(), after.end(), added), 1);
    EXPECT_EQ(list.GetEventById(moved.id).position, moved.position);
    // The hit is still in the audio at the old place, yet the new run must not put a trigger back
    // where the user moved one away.
    EXPECT_TRUE(list.GetEventsInRange({detected[2] - 300, detected[2] + 300}).empty());
    // Half is enough, as the changed gate may let fewer hits through.
    EXPECT_GE(after.size(), detected.size() / 2) << "the gated re-analysis found the hits again";

    // A host run started after a gate change takes the gate itself: no
    // re-analysis follows it.
    tool.PlugIn().OnControlValueChanged(CKBX::e_gate, nullptr, 2.0);
    const int64_t again = tool.PlugIn().GetLastGateChange();
    ASSERT_NE(again, 0);
    ASSERT_EQ(tool.process->StartAnalysis(CKBXAudioSuite::e_analyse), 0);
    RunToEnd(tool);
    // The same delay after a gate change started a run earlier in this test; now it must not.
    tool.PlugIn().Idle(again + CKBX::c_gateRest + 1);
    EXPECT_FALSE(tool.Algorithm().IsIdleAnalysing());
}

} // namespace
