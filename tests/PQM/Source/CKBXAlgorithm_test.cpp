/*
 * Runs the drum replacement algorithm on synthetic tracks and checks the rendered audio frame by
 * frame, mostly against values worked out by hand or by a reference. Most tests share one fixture:
 * it analyses a track, triggers are put in the event list by hand or taken from the detector,
 * samples go into the sets, and a render resets the algorithm and feeds it blocks. Other tests
 * cover the idle re-analysis, the end of a preview, edits to the sets during a render, and the
 * captured audio and learnt pattern read as data sources. The algorithm works on the fixture's own
 * sets and events, so a test changes those directly between renders.
 */
#include "PQM/Source/CKBXAlgorithm.h"

#include "Common/QPlugIn/CDenormalScope.h"

#include "KbxSampleFixtures.h"
#include "PQM/Source/Waveform/CKBXClipSource.h"
#include "PQM/Source/Engine/CKBXSamples.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/Engine/IKbxPreviewControl.h"
#include "PQM/Source/SKbxContext.h"
#include "Support/KbxAnalysisRun.h"
#include "Support/KbxClickReference.h"
#include "Support/KbxTriggerChecks.h"
#include "Support/SyntheticDrumTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace kbxtest;

namespace {

// Joins the algorithm to its sample sets and event list and keeps a copy of the track's audio as
// render input. A test calls Track first, because Render takes its length and its input from that
// copy.
class DrumRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sets.SetSampleRate(c_rate);
        m_algorithm.Initialize(1, 1, c_rate, false);
        m_algorithm.SetSampleSets(&m_sets);
        m_algorithm.SetEventManager(&m_events);
        m_events.SetLevel(1.0);  // a lone trigger, or equal ones, get velocity 32767
    }

    // The host's selection [i_handle, i_frames) of a mono track with a
    // handle of i_handle frames before it, analysed as the host runs it: the
    // detector's window and capture then cover the whole track.
    void Track(int64_t i_frames, std::vector<float> i_audio = {}, int64_t i_handle = 0)
    {
        // Empty audio means silence of i_frames frames, so tests that place their triggers by hand
        // need not build a signal.
        if (i_audio.empty())
            i_audio.assign(size_t(i_frames), 0.0f);
        m_input = i_audio;
        drumtrack::STrack track;
        track.m_left = i_audio;
        // The move empties i_audio, so the render's copy and the left channel are taken before it.
        track.m_right = std::move(i_audio);
        m_host.m_before = i_handle;
        RunAnalysis(m_algorithm, m_host, track, i_handle, i_frames, 4096);
    }

    // Resets and renders the whole track in blocks; mono.
    std::vector<float> Render(int32_t i_block)
    {
        m_algorithm.Reset();
        // No test renders a value near -99, so a frame that Process leaves unwritten shows up in
        // the result.
        std::vector<float> out(m_input.size(), -99.0f);
        for (size_t at = 0; at < m_input.size(); at += size_t(i_block)) {
            // The last block is cut to what is left: 3000 frames in blocks of 256 give eleven full
            // blocks and one of 184.
            const int32_t n = int32_t(std::min<size_t>(size_t(i_block), m_input.size() - at));
            float* in[1] = {m_input.data() + at};
            float* o[1] = {out.data() + at};
            m_algorithm.Process(in, o, n, 1);
        }
        return out;
    }

    // The sets and the event list are declared before the algorithm that holds their addresses.
    // Members are destroyed in reverse order, so both outlive it.
    CKBXSamples m_sets;
    CKbxEventManager m_events;
    CHostSelection m_host;
    CKBXAlgorithm m_algorithm{std::make_shared<SKbxContext>()};
    std::vector<float> m_input;
};

}  // namespace

TEST_F(DrumRender, ClicksWithoutSamplesFollowTheVelocityAndLast91Frames)
{
    EXPECT_EQ(m_algorithm.GetClickLength(), 90);
    EXPECT_NEAR(ClickAmplitude(32767), 0.8, 1e-4);
    EXPECT_NEAR(ClickAmplitude(16384), 0.09, 0.005);
    for (double level : {1.0, 0.5}) {
        // Without this the second pass would hold two triggers at frame 1000's place or be scaled
        // against the first one; a lone trigger takes its velocity from the level alone.
        m_events.ClearAll();
        m_events.SetLevel(level);
        Track(4000);
        m_events.AddEvent(1000, 0.0f);
        const uint16_t velocity = m_events.GetEventsInRange({0, 4000})[0].velocity;
        // Half of 32767 is 16383.5, which is expected rounded up to 16384.
        ASSERT_EQ(velocity, level == 1.0 ? 32767 : 16384);
        const std::vector<float> out = Render(256);
        // Each reference click is its frame, the slot it takes and its amplitude. With a single
        // click the slot is 0.
        const std::vector<float> expected = ReferenceClicks(out.size(), {{1000, 0, ClickAmplitude(velocity)}});
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], expected[i], 1e-6) << "frame " << i;
    }
}

// Under the render's flush-to-zero the click filters come to rest about
// 27 s after a click at 44.1 kHz: the silence after that is exact, and a
// click in slot 0 then sounds bit for bit as the first click of a fresh
// render does, its tail included.
TEST_F(DrumRender, AClickAfterTheFiltersComeToRestSoundsAsOnAFreshRender)
{
    constexpr int64_t c_late = 1250000;
    constexpr size_t c_sounding = 60000;
    // Has to stay in scope over both renders: the filters reach exact zero only while tiny values
    // are flushed.
    const CDenormalScope flush;
    Track(int64_t(c_sounding) + 1000);
    m_events.AddEvent(1000, 0.0f);
    const std::vector<float> fresh = Render(512);

    // Eight clicks take the eight slots; the ninth, long after, slot 0.
    m_events.ClearAll();
    // The track is made longer for the second render: 1250000 frames up to the late click and
    // 60000 after it.
    Track(c_late + int64_t(c_sounding));
    std::vector<std::tuple<int64_t, int, double>> clicks;
    for (int k = 0; k < 8; ++k) {
        // The eight clicks start at frames 1000 to 2400, one for each slot.
        m_events.AddEvent(1000 + 200 * k, 0.0f);
        clicks.emplace_back(1000 + 200 * k, k, ClickAmplitude(32767));
    }
    m_events.AddEvent(c_late, 0.0f);
    clicks.emplace_back(c_late, 0, ClickAmplitude(32767));
    const std::vector<float> out = Render(512);
    const std::vector<float> expected = ReferenceClicks(out.size(), clicks);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], expected[i], 1e-6) << "frame " << i;
    // Compared for exact equality, while the check above allows 1e-6. In blocks of 512 the fresh
    // click starts 488 frames into its block and the late one 208, so the position within a block
    // must not change a single bit either.
    for (size_t i = 0; i < c_sounding; ++i)
        ASSERT_EQ(out[size_t(c_late) + i], fresh[1000 + i]) << "frame " << i << " of the late click";
    // The last compared frame still sounds, so the comparison covers a live tail and not trailing
    // silence.
    EXPECT_NE(fresh[1000 + c_sounding - 1], 0.0f);
    // Frame 1200000 lies 1197600 frames after the last early click, about 27.2 s at 44.1 kHz, so
    // the filters have come to rest by then.
    EXPECT_TRUE(std::all_of(out.begin() + 1200000, out.begin() + c_late, [](float x) { return x == 0.0f; }));
}

TEST_F(DrumRender, TheNinthConcurrentClickTakesSlotZeroAgain)
{
    Track(3000);
    std::vector<std::tuple<int64_t, int, double>> clicks;
    // The nine clicks start at frames 500 to 580, closer together than one click length of 90. The
    // ninth has k = 8, and 8 % 8 puts it back in slot 0.
    for (int k = 0; k < 9; ++k) {
        m_events.AddEvent(500 + 10 * k, 0.0f);
        clicks.emplace_back(500 + 10 * k, k % 8, ClickAmplitude(32767));
    }
    const std::vector<float> out = Render(100);
    const std::vector<float> expected = ReferenceClicks(out.size(), clicks);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], expected[i], 1e-6) << "frame " << i;
}

TEST_F(DrumRender, AnEarlyOffsetLandsTheHitOnTheTrigger)
{
    // The sample's first frame is 0.5 and its hit (1.0) is 100 frames in.
    std::vector<float> data = Impulse(300, 100);
    data[0] = 0.5f;
    // With an offset of -100 the sample starts 100 frames before its trigger, so for the trigger
    // at 1000 frame 0 sounds at 900 and the hit at 1000.
    AddAndRefresh(m_sets, MakeSample("/k/hit.wav", data, {}, -100), 0);
    Track(3000);
    m_events.AddEvent(1000, 0.0f);
    m_events.AddEvent(30, 0.0f);  // its start lies before the first block
    // In blocks of 1 or 64 the sample starts in an earlier block than the one that holds its
    // trigger, so the render has to look ahead of the current block.
    for (int32_t block : {1, 64, 256, 1000}) {
        SCOPED_TRACE(block);
        const std::vector<float> out = Render(block);
        EXPECT_FLOAT_EQ(out[900], 0.5f);
        EXPECT_FLOAT_EQ(out[1000], 1.0f);
        EXPECT_FLOAT_EQ(out[30], 1.0f);
        // The trigger at 30 would start its sample at -70. The 0.5 there is lost and only the hit
        // remains, which with the two frames of the other trigger makes three.
        EXPECT_EQ(std::count_if(out.begin(), out.end(), [](float v) { return v != 0.0f; }), 3);
    }
}

TEST_F(DrumRender, ADelayedSampleKeepsItsTail)
{
    AddAndRefresh(m_sets, MakeSample("/k/d.wav", std::vector<float>(50, 0.25f), {}, 20), 0);
    Track(1000);
    m_events.AddEvent(300, 0.0f);
    const std::vector<float> out = Render(128);
    // The offset of 20 moves both ends: 50 frames from 320 up to 370, not cut off at 350.
    for (int i = 0; i < 1000; ++i)
        ASSERT_FLOAT_EQ(out[size_t(i)], (i >= 320 && i < 370) ? 0.25f : 0.0f) << i;
}

TEST_F(DrumRender, ChokeFadesPlayingVoicesToMinus70DecibelsIn120Samples)
{
    AddAndRefresh(m_sets, MakeSample("/k/long.wav", std::vector<float>(5000, 0.5f)), 0);
    Track(8000);
    m_events.AddEvent(1000, 0.0f);
    m_events.AddEvent(2000, 0.0f);

    m_algorithm.SetChoke(true);
    EXPECT_EQ(m_algorithm.GetFadeLength(), 120);
    // The factor for one sample: -70 dB is about 0.000316, and its 120th root is about 0.935.
    const double f = std::exp(std::log(std::pow(10.0, -70.0 / 20.0)) / 120.0);
    std::vector<float> out = Render(512);
    // Subtracting 0.5 takes the new voice away and leaves the old one. The exponent is k + 1
    // because the fade already acts on the first frame of the new hit.
    for (int k = 0; k < 120; ++k)
        ASSERT_NEAR(out[size_t(2000 + k)] - 0.5, 0.5 * std::pow(f, k + 1), 1e-6) << k;
    EXPECT_LE(out[2119] - 0.5, 0.5 * std::pow(10.0, -70.0 / 20.0) * 1.001);
    // The new voice sounds on alone until its own last 120 samples fade.
    for (int i = 2120; i < 7000 - 120; ++i)
        ASSERT_FLOAT_EQ(out[size_t(i)], 0.5f) << i;

    m_algorithm.SetChoke(false);
    out = Render(512);
    // Without choke the voices overlap from 2000 until the first one ends at 1000 + 5000, and 0.5
    // + 0.5 gives 1.0. From 6000 on only the second is left.
    for (int i = 2000; i < 6000; ++i)
        ASSERT_FLOAT_EQ(out[size_t(i)], 1.0f) << i;
    EXPECT_FLOAT_EQ(out[6000], 0.5f);
}

TEST_F(DrumRender, WetDryPadAndPolarity)
{
    AddAndRefresh(m_sets, MakeSample("/k/i.wav", Impulse(10, 0)), 0);
    Track(600, std::vector<float>(600, 0.4f));
    m_events.AddEvent(300, 0.0f);
    m_algorithm.SetWetDry(1.0);
    m_algorithm.SetPadGainDb(-6.0);
    // Fully wet does not silence the track: the dry gain stays at 10^-2.3, about 0.005.
    const double pad = std::pow(10.0, -6.0 / 20.0), dry = std::pow(10.0, -2.3);
    std::vector<float> out = Render(64);
    EXPECT_NEAR(out[300], 0.501 * (1.0 + 0.005 * 0.4), 1e-3);
    // The pad gain scales the sum of sample and dry track. Frame 100 has no hit, so it shows the
    // dry part alone.
    EXPECT_NEAR(out[300], pad * (1.0 + dry * 0.4), 1e-6);
    EXPECT_NEAR(out[100], pad * dry * 0.4, 1e-7);

    m_algorithm.SetPolarityInvert(true);
    out = Render(64);
    // Only the sample changes sign; the dry part at frame 100 is the same as before.
    EXPECT_NEAR(out[300], pad * (-1.0 + dry * 0.4), 1e-6);
    EXPECT_NEAR(out[100], pad * dry * 0.4, 1e-7);

    m_algorithm.SetPolarityInvert(false);
    m_algorithm.SetWetDry(0.5);
    // At the middle position both gains are equal and higher than 0.5.
    EXPECT_NEAR(m_algorithm.GetWetGain(), 0.626, 1e-3);
    EXPECT_NEAR(m_algorithm.GetDryGain(), 0.626, 1e-3);
}

TEST_F(DrumRender, NothingIsWrittenWithoutSampleSets)
{
    m_algorithm.SetSampleSets(nullptr);
    Track(100);
    const std::vector<float> out = Render(50);
    // Process leaves the output buffer as it was and does not fill it with zeros, so the marker
    // value survives in each frame.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == -99.0f; }));
}

namespace {

// Two bars of snare accents with ghost notes between them.
drumtrack::STrack SnareTrack(uint32_t i_seed)
{
    drumtrack::SGroove groove;
    groove.m_bars = 2;
    groove.m_seed = i_seed;
    return drumtrack::MakeGroove(groove);
}

// Runs the idle analysis to its end and hands the records to the list, as
// the plug-in object's idle does; answers the steps taken.
int RunIdleAnalysis(CKBXAlgorithm& io_algorithm, CKbxEventManager& io_events, std::vector<int32_t>* o_progress)
{
    // Each step handles a part of the capture and answers true when the last one is done. The
    // progress is read after the step, so the final entry belongs to the finished run.
    io_algorithm.StartIdleAnalysis();
    int steps = 0;
    bool finished = false;
    while (!finished) {
        finished = io_algorithm.IdleAnalysisStep();
        ++steps;
        if (o_progress)
            o_progress->push_back(io_algorithm.GetIdleProgress());
    }
    // The triggers are taken only after the last step, so the list receives one complete run.
    io_events.AddEvents(io_algorithm.TakeNewTriggers());
    return steps;
}

std::vector<int64_t> Positions(const CKbxEventManager& i_events)
{
    std::vector<int64_t> p;
    // The widest possible range takes in the whole list. Callers use entries 0 and 1 as the first
    // two hits, so they depend on the list's order by position.
    for (const SKbxEvent& e : i_events.GetEventsInRange({INT64_MIN, INT64_MAX}))
        p.push_back(e.position);
    return p;
}

}  // namespace

TEST_F(DrumRender, IdleReanalysisFromMemoryMatchesTheHostsRunAndKeepsTheUsersTriggers)
{
    const drumtrack::STrack track = SnareTrack(5);
    Track(track.Frames(), track.m_left);
    m_events.AddEvents(m_algorithm.TakeNewTriggers());
    const std::vector<int64_t> hostRun = Positions(m_events);
    const SMatch found = MatchHits(hostRun, track.PositionsOf(drumtrack::EDrum::e_snare), c_rate * 5 / 1000);
    // Guards the comparisons below: two runs that found nothing would agree as well.
    ASSERT_GE(found.Recall(), 0.95);

    // Without a gate: passes 1 and 3 over the capture, 4096 frames a step.
    const ZebDataBounds window = m_algorithm.GetAnalysisWindow();
    std::vector<int32_t> progress;
    // Rounds up, since a pass ends with a shorter step: 10000 frames would take 3.
    const int stepsPerPass = int((track.Frames() + 4095) / 4096);
    EXPECT_EQ(RunIdleAnalysis(m_algorithm, m_events, &progress), 2 * stepsPerPass);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(m_algorithm.GetAnalysisWindow(), window);
    EXPECT_FALSE(m_algorithm.IsIdleAnalysing());
    // Equal lists also mean that handing over the same hits a second time did not double them.
    EXPECT_EQ(Positions(m_events), hostRun) << "the capture read back from memory finds the same hits";

    // The user adds a trigger between the first two hits and moves the
    // second one.
    const int64_t added = (hostRun[0] + hostRun[1]) / 2;
    // Half way between two hits, so the user's trigger does not rest on a detected one.
    ASSERT_TRUE(m_events.AddEvent(added, 0.0f));
    // A range one frame wide picks out just the second hit. The copy carries the event's id, by
    // which the moved trigger is looked up later.
    SKbxEvent moved = m_events.GetEventsInRange({hostRun[1], hostRun[1] + 1})[0];
    const int64_t movedFrom = moved.position;
    // 700 frames take the trigger well outside the 300 on either side that are checked for being
    // empty afterwards.
    moved.position += 700;
    ASSERT_TRUE(m_events.ModifyEvent(moved));

    // A gate change re-analyses with all four passes.
    m_algorithm.SetGate(1.0f);
    progress.clear();
    EXPECT_EQ(RunIdleAnalysis(m_algorithm, m_events, &progress), 4 * stepsPerPass);
    EXPECT_EQ(progress.back(), 100);
    const std::vector<int64_t> after = Positions(m_events);
    // Exactly one: the re-analysis neither drops the user's trigger nor adds it again.
    EXPECT_EQ(std::count(after.begin(), after.end(), added), 1);
    EXPECT_EQ(m_events.GetEventById(moved.id).position, movedFrom + 700);
    EXPECT_TRUE(m_events.GetEventsInRange({movedFrom - 300, movedFrom + 300}).empty())
        << "the hit the user moved away is not found again";
    // The gate hides the ghost notes; the accents are found again.
    for (const drumtrack::SHit& hit : track.HitsOf(drumtrack::EDrum::e_snare))
        if (hit.m_levelDb > -10.0 && std::llabs(hit.m_position - movedFrom) > 300) {
            // An accent counts as found within 5 ms. The hit the user moved is left out by the
            // 300-frame condition, since it is expected not to come back.
            EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](int64_t p) { return std::llabs(p - hit.m_position) <= c_rate * 5 / 1000; }))
                << "accent at " << hit.m_position;
        }
}

TEST_F(DrumRender, ASelectionSetDuringReanalysisBecomesTheWindowAfterIt)
{
    Track(5000);
    m_algorithm.StartIdleAnalysis();
    m_algorithm.SetSelectionBounds({100, 900});
    // The running analysis keeps its old window; the new selection waits until a step reports the
    // end.
    EXPECT_EQ(m_algorithm.GetAnalysisWindow(), (ZebDataBounds{0, 5000}));
    while (!m_algorithm.IdleAnalysisStep()) {
    }
    EXPECT_EQ(m_algorithm.GetAnalysisWindow(), (ZebDataBounds{100, 900}));
}

TEST_F(DrumRender, ReplacementHitsLandWithinOneSampleOfTheirTriggersOnASyntheticTrack)
{
    const drumtrack::STrack track = SnareTrack(6);
    Track(track.Frames(), track.m_left);
    RunIdleAnalysis(m_algorithm, m_events, nullptr);
    const std::vector<int64_t> triggers = kbxtest::IncludedPositions(m_events);
    ASSERT_GE(triggers.size(), track.PositionsOf(drumtrack::EDrum::e_snare).size() * 9 / 10);

    // A sample whose loudest frame is 40 frames in, started 40 early, in two
    // sets played in turn.
    std::vector<float> data(600);
    // The signs alternate and the level falls away on both sides of frame 40. Its neighbours reach
    // only about 0.28, so after the next line sets 1.0 there the loudest frame is beyond doubt.
    for (size_t k = 0; k < data.size(); ++k)
        data[k] = float(std::exp(-std::fabs(double(k) - 40.0) / 15.0) * (k % 2 ? -0.3 : 0.3));
    data[40] = 1.0f;
    AddAndRefresh(m_sets, MakeSample("/k/a.wav", data, {}, -40), 0);
    AddAndRefresh(m_sets, MakeSample("/k/b.wav", data, {}, -40), 1);
    // Keeps the track's own snare at about 0.005 of its level, so that the peak found is the
    // sample's.
    m_algorithm.SetWetDry(1.0);
    for (int32_t block : {333, 1024}) {
        const std::vector<float> out = Render(block);
        for (int64_t t : triggers) {
            // The search window of 300 frames on either side is clamped to the render, as a
            // trigger may lie near the start or the end.
            const auto from = out.begin() + std::max<int64_t>(t - 300, 0);
            const auto to = out.begin() + std::min<int64_t>(t + 300, int64_t(out.size()));
            const int64_t peak = int64_t(std::max_element(from, to, [](float a, float b) { return std::fabs(a) < std::fabs(b); }) - out.begin());
            EXPECT_LE(std::llabs(peak - t), 1) << "trigger " << t << " block " << block;
        }
    }
}

TEST_F(DrumRender, RenderAndSetEditsOnTwoThreadsNeverTearOrFree)
{
    Track(20000);
    // Gives 80 triggers 250 frames apart. The base sample is 700 frames long, so its voices
    // overlap and are still sounding while the sets change.
    for (int64_t p = 100; p < 20000; p += 250)
        m_events.AddEvent(p, 0.0f);
    AddAndRefresh(m_sets, MakeSample("/k/base.wav", std::vector<float>(700, 0.5f), {}, -50), 0);

    std::atomic<bool> stop{false};
    std::atomic<bool> bad{false};
    std::atomic<int64_t> blocks{0};
    // This thread only resets and processes while the test's own thread only edits the sets, so
    // the sample sets are what the two contend for.
    std::thread render([&] {
        std::vector<float> in(256, 0.0f), out(256);
        float* i[1] = {in.data()};
        float* o[1] = {out.data()};
        while (!stop.load()) {
            m_algorithm.Reset();
            // 20000 / 256 gives 78 whole blocks, 19968 frames; then the reset starts the track
            // over.
            for (int b = 0; b < 20000 / 256 && !stop.load(); ++b) {
                m_algorithm.Process(i, o, 256, 1);
                for (float v : out)
                    if (!std::isfinite(v) || std::fabs(v) > 4.0f)
                        bad = true;
                ++blocks;
            }
        }
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Runs for two seconds and for at least 20 rounds, so a slow machine still makes a fair number
    // of edits.
    for (int round = 0; std::chrono::steady_clock::now() < end || round < 20; ++round) {
        // Only seven names take turns, so paths come back while an earlier sample of the same name
        // may still be in a set.
        const std::string name = "/k/s" + std::to_string(round % 7) + ".wav";
        AddAndRefresh(m_sets, MakeSample(name, std::vector<float>(size_t(300 + round % 500), 0.3f), {}, -(round % 100)), round % 3);
        m_sets.SetIntervalSpacing(round % 2 ? CKBXSamples::c_normalized : CKBXSamples::c_natural);
        m_sets.SetLayerBlending(round % 2);
        m_sets.SetLayerPosition(float(round % 10) / 10.0f);
        m_sets.NudgeOffsetByPath(round % 5 - 2, name);
        m_sets.MoveSample(name, round % 3, (round + 1) % 3);
        m_sets.SwapSets(round % 3, (round + 2) % 3);
        if (round % 4 == 0)
            m_sets.RemoveSample(name, round % 3, true);
        if (round % 50 == 49)
            m_sets.ClearAll();
    }
    stop = true;
    // The join comes before the results are read and before the fixture's members go away under
    // the thread.
    render.join();
    EXPECT_FALSE(bad.load());
    // Without a rendered block the check above would pass and prove nothing.
    EXPECT_GT(blocks.load(), 0);
}
TEST(KbxClipSource, AnswersTheLearntPatternOrNothing)
{
    CKBXAlgorithm algorithm(std::make_shared<SKbxContext>());
    algorithm.Initialize(1, 1, 48000, false);
    CKBXClipSource source(&algorithm);
    EXPECT_EQ(source.GetSampleRate(), 48000);
    // Before a learning run there is no pattern, and the range is empty.
    EXPECT_EQ(source.GetRange(), (ZebDataBounds{0, 0}));

    drumtrack::SGroove groove;
    groove.m_sampleRate = 48000;
    groove.m_bars = 1;
    const drumtrack::STrack track = drumtrack::MakeGroove(groove);
    CHostSelection host;
    // The last argument makes this a learning run, which leaves a pattern in the algorithm.
    RunAnalysis(algorithm, host, track, 0, track.Frames(), 1024, true);
    ASSERT_TRUE(algorithm.HasPattern());
    const ZebDataBounds range = source.GetRange();
    EXPECT_EQ(range, algorithm.GetPatternRange());
    EXPECT_GT(range.m_end, 1000);
    // The first, middle and last frame of the pattern; the last one is m_end - 1 because the end
    // is exclusive.
    for (int64_t i : {int64_t(0), range.m_end / 2, range.m_end - 1})
        EXPECT_EQ(source.GetValue(i, 7), algorithm.GetPatternSample(i));

    // A source without an algorithm answers an empty range and zeros.
    CKBXClipSource none(nullptr);
    EXPECT_EQ(none.GetRange(), (ZebDataBounds{0, 0}));
    EXPECT_EQ(none.GetValue(1, 0), 0.0);
}

namespace {

// Stands in for the host's preview. Stopping also clears the flag, as a real stop would end the
// preview, and the count shows a stop that comes too early or twice.
struct SPreview : IKbxPreviewControl {
    bool m_previewing = true;
    int m_stops = 0;
    bool IsPreviewing() override { return m_previewing; }
    void StopPreview(bool) override
    {
        ++m_stops;
        m_previewing = false;
    }
};

struct SClient : IZebDataSourceClient {
    std::vector<ZebDataBounds> m_changes;
    void DataChanged(const ZebDataBounds& i_range) override { m_changes.push_back(i_range); }
};

}  // namespace

TEST_F(DrumRender, APreviewStopsOnceItHasPlayedTheSelectionAndStartsWithoutTheHandle)
{
    AddAndRefresh(m_sets, MakeSample("/k/i.wav", Impulse(10, 0)), 0);
    // The selection is [200, 1200), with a handle of 200 frames before it.
    Track(1200, {}, 200);
    m_events.AddEvent(300, 0.0f);
    SPreview preview;
    m_algorithm.SetPreviewControl(&preview);
    m_algorithm.Reset();
    std::vector<float> out(1000);
    for (int b = 0; b < 4; ++b) {
        float* o[1] = {out.data() + 250 * b};
        float* in[1] = {m_input.data()};
        m_algorithm.Process(in, o, 250, 1);
        // The selection is 1000 frames long, so the fourth block of 250 completes it and no
        // earlier block may stop the preview.
        EXPECT_EQ(preview.m_stops, b == 3 ? 1 : 0);
    }
    // The trigger at 300 lies 100 frames after the selection start at 200.
    EXPECT_EQ(out[100], 1.0f);  // previewing: the first frame is the selection start

    // A render (no preview) starts the handle's length before the selection.
    preview.m_previewing = false;
    // The preview control stays attached and now answers false. Render resets again, so playback
    // starts over at frame 0 and the trigger sounds at 300.
    const std::vector<float> rendered = Render(250);
    EXPECT_EQ(rendered[300], 1.0f);
}

TEST_F(DrumRender, CapturedAudioIsADataSourceThatTellsItsClientsWhenCleared)
{
    Track(4, {0.1f, 0.2f, 0.3f, 0.4f});
    SClient client;
    m_algorithm.AddClient(&client);
    EXPECT_EQ(m_algorithm.GetRange(), (ZebDataBounds{0, 4}));
    EXPECT_FLOAT_EQ(float(m_algorithm.GetValue(2, 1)), 0.3f);
    m_algorithm.ClearCapture();
    EXPECT_EQ(m_algorithm.GetRange(), (ZebDataBounds{0, 0}));
    EXPECT_EQ(m_algorithm.GetValue(2, 0), 0.0);
    // The client is told once, with the range that was held before the clearing and not the empty
    // one after it.
    ASSERT_EQ(client.m_changes.size(), 1u);
    EXPECT_EQ(client.m_changes[0], (ZebDataBounds{0, 4}));
    // The client is local to the test while the algorithm lives on in the fixture, so it has to be
    // taken off before it is destroyed.
    m_algorithm.RemoveClient(&client);
}

// The captured audio's extremes over any range, answered segment by
// segment, against the sample-by-sample fold of its values: two captured
// windows with a gap between them, ranges starting before the track,
// inside the gap, across both windows and past the end, zeros of both
// signs.
TEST_F(DrumRender, CapturedExtremesMatchTheSampleBySampleFold)
{
    drumtrack::STrack track;
    for (int64_t f = 0; f < 12000; ++f) {
        // Multiples of 997 hold a negative zero; the others follow a sine with a dip at each third
        // frame, so that neighbouring values differ.
        const float x = f % 997 == 0 ? -0.0f : float(std::sin(0.01 * double(f)) * 0.5 - 0.2 * (f % 3 == 0));
        track.m_left.push_back(x);
        track.m_right.push_back(x);
    }
    // Two runs leave two captured windows, [1000, 3000) and [6000, 9000).
    RunAnalysis(m_algorithm, m_host, track, 1000, 3000, 512);
    RunAnalysis(m_algorithm, m_host, track, 6000, 9000, 512);
    // The gap between the windows holds nothing.
    ASSERT_EQ(m_algorithm.GetValue(4500, 0), 0.0);
    ASSERT_NE(m_algorithm.GetValue(2001, 0), 0.0);
    ASSERT_NE(m_algorithm.GetValue(7001, 0), 0.0);
    // Besides the ranges named above there is an empty one, a reversed one, and 1994 to 1995, a
    // single frame that holds negative zero because 1994 is 2 * 997.
    const std::vector<ZebDataBounds> ranges = {{-50, 20},     {0, 1000},    {900, 1100},  {1500, 1600}, {2500, 7000},
                                               {3000, 6000},  {3500, 3600}, {0, 12000},   {8990, 20000},
                                               {5000, 5000},  {7000, 6000}, {1994, 1995}, {-10, -5}};
    for (const ZebDataBounds& range : ranges) {
        const ZebMinMax got = m_algorithm.GetMinMax(range);
        // The qualified name calls the base class's version and not the algorithm's override,
        // which gives the plain fold to compare with.
        const ZebMinMax want = m_algorithm.IZebDataSource::GetMinMax(range);
        // Compared as bits, because == takes 0.0 and -0.0 for equal and would miss a wrong sign.
        EXPECT_EQ(std::bit_cast<uint64_t>(got.m_min), std::bit_cast<uint64_t>(want.m_min))
            << range.m_start << " to " << range.m_end;
        EXPECT_EQ(std::bit_cast<uint64_t>(got.m_max), std::bit_cast<uint64_t>(want.m_max))
            << range.m_start << " to " << range.m_end;
    }
    m_algorithm.ClearCapture();
    // After the capture is cleared both ways must still agree on a range without data.
    EXPECT_EQ(m_algorithm.GetMinMax({0, 100}).m_max, m_algorithm.IZebDataSource::GetMinMax({0, 100}).m_max);
}

