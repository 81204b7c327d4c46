#include "PQM/Source/CKBXAlgorithm.h"

#include "KbxFakeDetectorAlgorithm.h"
#include "KbxSampleFixtures.h"
#include "PQM/Source/CKBXClipSource.h"
#include "PQM/Source/CKBXSamples.h"
#include "PQM/Source/CKbxEventManager.h"
#include "PQM/Source/IKbxPreviewControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace kbxtest;

namespace {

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

    void Track(int64_t i_frames, std::vector<float> i_audio = {})
    {
        if (i_audio.empty())
            i_audio.assign(size_t(i_frames), 0.0f);
        m_input = i_audio;
        m_algorithm.Capture(0, std::move(i_audio));
    }

    // Resets and renders the whole track in blocks; mono.
    std::vector<float> Render(int32_t i_block)
    {
        m_algorithm.Reset();
        std::vector<float> out(m_input.size(), -99.0f);
        for (size_t at = 0; at < m_input.size(); at += size_t(i_block)) {
            const int32_t n = int32_t(std::min<size_t>(size_t(i_block), m_input.size() - at));
            float* in[1] = {m_input.data() + at};
            float* o[1] = {out.data() + at};
            m_algorithm.Process(in, o, n, 1);
        }
        return out;
    }

    CKBXSamples m_sets;
    CKbxEventManager m_events;
    CFakeDetectorAlgorithm m_algorithm;
    std::vector<float> m_input;
};

// The click path written out from the textbook filter pair: a high-pass at
// 10 Hz and a low-pass at 500 Hz, both with Q 5.1, each advanced once per
// click slot per frame.
struct SReferenceBiquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    SReferenceBiquad(double i_f, bool i_highPass)
    {
        const double w = 2.0 * M_PI * i_f / c_rate, q = 10.2f / 2.0f;
        const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
        b0 = b2 = (i_highPass ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
        b1 = (i_highPass ? -(1.0 + c) : (1.0 - c)) / a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double Step(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// i_clicks: (first frame, slot, amplitude); each click holds its amplitude
// for 91 frames unless its slot is taken again.
std::vector<float> ReferenceClicks(size_t i_frames, const std::vector<std::tuple<int64_t, int, double>>& i_clicks)
{
    SReferenceBiquad hp(10.0, true), lp(500.0, false);
    std::vector<float> out(i_frames);
    double amplitude[8] = {};
    int64_t until[8];
    std::fill(std::begin(until), std::end(until), -1);
    for (size_t i = 0; i < i_frames; ++i) {
        for (const auto& [at, slot, a] : i_clicks)
            if (at == int64_t(i)) {
                amplitude[slot] = a;
                until[slot] = at + 91;
            }
        float sum = 0.0f;
        for (int s = 0; s < 8; ++s)
            sum += float(lp.Step(hp.Step(int64_t(i) < until[s] ? amplitude[s] : 0.0)));
        out[i] = sum;
    }
    return out;
}

double ClickAmplitude(uint16_t i_velocity)
{
    return std::pow(10.0, (double(float(i_velocity) * 3.051851e-5f) - 1.0) * 38.0 / 20.0) * 0.8;
}

}  // namespace

TEST_F(DrumRender, ClicksWithoutSamplesFollowTheVelocityAndLast91Frames)
{
    EXPECT_EQ(m_algorithm.GetClickLength(), 90);
    EXPECT_NEAR(ClickAmplitude(32767), 0.8, 1e-4);
    EXPECT_NEAR(ClickAmplitude(16384), 0.09, 0.005);
    for (double level : {1.0, 0.5}) {
        m_events.ClearAll();
        m_events.SetLevel(level);
        Track(4000);
        m_events.AddEvent(1000, 0.0f);
        const uint16_t velocity = m_events.GetEventsInRange({0, 4000})[0].velocity;
        ASSERT_EQ(velocity, level == 1.0 ? 32767 : 16384);
        const std::vector<float> out = Render(256);
        const std::vector<float> expected = ReferenceClicks(out.size(), {{1000, 0, ClickAmplitude(velocity)}});
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], expected[i], 1e-6) << "frame " << i;
    }
}

TEST_F(DrumRender, TheNinthConcurrentClickTakesSlotZeroAgain)
{
    Track(3000);
    std::vector<std::tuple<int64_t, int, double>> clicks;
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
    AddAndRefresh(m_sets, MakeSample("/k/hit.wav", data, {}, -100), 0);
    Track(3000);
    m_events.AddEvent(1000, 0.0f);
    m_events.AddEvent(30, 0.0f);  // its start lies before the first block
    for (int32_t block : {1, 64, 256, 1000}) {
        SCOPED_TRACE(block);
        const std::vector<float> out = Render(block);
        EXPECT_FLOAT_EQ(out[900], 0.5f);
        EXPECT_FLOAT_EQ(out[1000], 1.0f);
        EXPECT_FLOAT_EQ(out[30], 1.0f);
        EXPECT_EQ(std::count_if(out.begin(), out.end(), [](float v) { return v != 0.0f; }), 3);
    }
}

TEST_F(DrumRender, ADelayedSampleKeepsItsTail)
{
    AddAndRefresh(m_sets, MakeSample("/k/d.wav", std::vector<float>(50, 0.25f), {}, 20), 0);
    Track(1000);
    m_events.AddEvent(300, 0.0f);
    const std::vector<float> out = Render(128);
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
    const double f = std::exp(std::log(std::pow(10.0, -70.0 / 20.0)) / 120.0);
    std::vector<float> out = Render(512);
    for (int k = 0; k < 120; ++k)
        ASSERT_NEAR(out[size_t(2000 + k)] - 0.5, 0.5 * std::pow(f, k + 1), 1e-6) << k;
    EXPECT_LE(out[2119] - 0.5, 0.5 * std::pow(10.0, -70.0 / 20.0) * 1.001);
    // The new voice sounds on alone until its own last 120 samples fade.
    for (int i = 2120; i < 7000 - 120; ++i)
        ASSERT_FLOAT_EQ(out[size_t(i)], 0.5f) << i;

    m_algorithm.SetChoke(false);
    out = Render(512);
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
    const double pad = std::pow(10.0, -6.0 / 20.0), dry = std::pow(10.0, -2.3);
    std::vector<float> out = Render(64);
    EXPECT_NEAR(out[300], 0.501 * (1.0 + 0.005 * 0.4), 1e-3);
    EXPECT_NEAR(out[300], pad * (1.0 + dry * 0.4), 1e-6);
    EXPECT_NEAR(out[100], pad * dry * 0.4, 1e-7);

    m_algorithm.SetPolarityInvert(true);
    out = Render(64);
    EXPECT_NEAR(out[300], pad * (-1.0 + dry * 0.4), 1e-6);
    EXPECT_NEAR(out[100], pad * dry * 0.4, 1e-7);

    m_algorithm.SetPolarityInvert(false);
    m_algorithm.SetWetDry(0.5);
    EXPECT_NEAR(m_algorithm.GetWetGain(), 0.626, 1e-3);
    EXPECT_NEAR(m_algorithm.GetDryGain(), 0.626, 1e-3);
}

TEST_F(DrumRender, NothingIsWrittenWithoutSampleSets)
{
    m_algorithm.SetSampleSets(nullptr);
    Track(100);
    const std::vector<float> out = Render(50);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == -99.0f; }));
}

namespace {

std::vector<float> BurstTrack(int64_t i_frames, const std::vector<int64_t>& i_hits, float i_peak)
{
    std::vector<float> track(size_t(i_frames), 0.0f);
    for (int64_t h : i_hits)
        for (int k = 0; k < 400 && h + k < i_frames; ++k)
            track[size_t(h + k)] = float(i_peak * std::exp(-k / 60.0) * std::cos(k * 0.3));
    return track;
}

// Runs the idle analysis to its end and hands the records to the list, as
// the plug-in object's idle does; answers the steps taken.
int RunIdleAnalysis(CFakeDetectorAlgorithm& io_algorithm, CKbxEventManager& io_events, std::vector<int32_t>* o_progress)
{
    io_algorithm.StartIdleAnalysis();
    int steps = 0;
    while (!io_algorithm.IdleAnalysisStep()) {
        ++steps;
        if (o_progress)
            o_progress->push_back(io_algorithm.GetIdleProgress());
    }
    ++steps;
    if (o_progress)
        o_progress->push_back(io_algorithm.GetIdleProgress());
    std::vector<SKbxEvent> found;
    io_algorithm.TakeNewTriggers(found);
    io_events.AddEvents(found);
    return steps;
}

std::vector<int64_t> Positions(const CKbxEventManager& i_events)
{
    std::vector<int64_t> p;
    for (const SKbxEvent& e : i_events.GetEventsInRange({INT64_MIN, INT64_MAX}))
        p.push_back(e.position);
    return p;
}

}  // namespace

TEST_F(DrumRender, IdleReanalysisStepsThroughTheCaptureAndKeepsTheUsersTriggers)
{
    Track(10000, BurstTrack(10000, {1000, 5000, 9000}, 0.8f));
    const ZebDataBounds window = m_algorithm.GetAnalysisWindow();
    std::vector<int32_t> progress;
    EXPECT_EQ(RunIdleAnalysis(m_algorithm, m_events, &progress), 6);  // passes 1 and 3, 4096 + 4096 + 1808 each
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(m_algorithm.GetAnalysisWindow(), window);
    EXPECT_FALSE(m_algorithm.IsIdleAnalysing());
    ASSERT_EQ(Positions(m_events), (std::vector<int64_t>{1000, 5000, 9000}));

    // The user adds one trigger and moves another.
    m_events.AddEvent(7000, 0.0f);
    SKbxEvent moved = m_events.GetEventsInRange({4000, 6000})[0];
    moved.position = 5100;
    ASSERT_TRUE(m_events.ModifyEvent(moved));

    // A gate change re-analyses; with the gate, all four passes run.
    m_algorithm.SetGate(0.5f);
    progress.clear();
    EXPECT_EQ(RunIdleAnalysis(m_algorithm, m_events, &progress), 12);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(Positions(m_events), (std::vector<int64_t>{1000, 5100, 7000, 9000}));
    EXPECT_EQ(m_events.GetEventById(moved.id).position, 5100);

    // A gate that hides the first and last hit drops those detected
    // triggers but not the user's.
    Track(10000, BurstTrack(10000, {1000, 5000, 9000}, 0.8f));
    m_algorithm.SetGate(0.9f);
    RunIdleAnalysis(m_algorithm, m_events, nullptr);
    EXPECT_EQ(Positions(m_events), (std::vector<int64_t>{5100, 7000}));
}

TEST_F(DrumRender, ASelectionSetDuringReanalysisBecomesTheWindowAfterIt)
{
    Track(5000);
    m_algorithm.StartIdleAnalysis();
    m_algorithm.SetSelectionBounds({100, 900});
    EXPECT_EQ(m_algorithm.GetAnalysisWindow(), (ZebDataBounds{0, 5000}));
    while (!m_algorithm.IdleAnalysisStep()) {
    }
    EXPECT_EQ(m_algorithm.GetAnalysisWindow(), (ZebDataBounds{100, 900}));
}

TEST_F(DrumRender, ReplacementHitsLandWithinOneSampleOfTheirTriggersOnASyntheticTrack)
{
    const std::vector<int64_t> hits = {2345, 7777, 11111, 15000, 15900, 21212};
    Track(24000, BurstTrack(24000, hits, 0.9f));
    RunIdleAnalysis(m_algorithm, m_events, nullptr);
    const std::vector<int64_t> triggers = Positions(m_events);
    ASSERT_EQ(triggers.size(), hits.size());

    // A sample whose loudest frame is 40 frames in, started 40 early, in two
    // sets played in turn.
    std::vector<float> data(600);
    for (size_t k = 0; k < data.size(); ++k)
        data[k] = float(std::exp(-std::fabs(double(k) - 40.0) / 15.0) * (k % 2 ? -0.3 : 0.3));
    data[40] = 1.0f;
    AddAndRefresh(m_sets, MakeSample("/k/a.wav", data, {}, -40), 0);
    AddAndRefresh(m_sets, MakeSample("/k/b.wav", data, {}, -40), 1);
    m_algorithm.SetWetDry(1.0);
    for (int32_t block : {333, 1024}) {
        const std::vector<float> out = Render(block);
        for (int64_t t : triggers) {
            const auto from = out.begin() + (t - 300), to = out.begin() + (t + 300);
            const int64_t peak = int64_t(std::max_element(from, to, [](float a, float b) { return std::fabs(a) < std::fabs(b); }) - out.begin());
            EXPECT_LE(std::llabs(peak - t), 1) << "trigger " << t << " block " << block;
        }
    }
}

TEST_F(DrumRender, RenderAndSetEditsOnTwoThreadsNeverTearOrFree)
{
    Track(20000);
    for (int64_t p = 100; p < 20000; p += 250)
        m_events.AddEvent(p, 0.0f);
    AddAndRefresh(m_sets, MakeSample("/k/base.wav", std::vector<float>(700, 0.5f), {}, -50), 0);

    std::atomic<bool> stop{false};
    std::atomic<bool> bad{false};
    std::atomic<int64_t> blocks{0};
    std::thread render([&] {
        std::vector<float> in(256, 0.0f), out(256);
        float* i[1] = {in.data()};
        float* o[1] = {out.data()};
        while (!stop.load()) {
            m_algorithm.Reset();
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
    for (int round = 0; std::chrono::steady_clock::now() < end || round < 20; ++round) {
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
    render.join();
    EXPECT_FALSE(bad.load());
    EXPECT_GT(blocks.load(), 0);
}

TEST(KbxClipSource, AnswersThePatternOrNothing)
{
    CFakeDetectorAlgorithm algorithm;
    algorithm.Initialize(1, 1, 48000, false);
    CKBXClipSource source(&algorithm);
    EXPECT_EQ(source.GetSampleRate(), 48000);
    EXPECT_EQ(source.GetRange(), (ZebDataBounds{0, 3}));
    EXPECT_DOUBLE_EQ(source.GetValue(1, 7), 0.5);
    CKBXClipSource none(nullptr);
    EXPECT_EQ(none.GetRange(), (ZebDataBounds{0, 0}));
    EXPECT_EQ(none.GetValue(1, 0), 0.0);
}

namespace {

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
    Track(1000);
    m_algorithm.SetHandleBefore(200);
    m_events.AddEvent(100, 0.0f);
    SPreview preview;
    m_algorithm.SetPreviewControl(&preview);
    m_algorithm.Reset();
    std::vector<float> out(1000);
    for (int b = 0; b < 4; ++b) {
        float* o[1] = {out.data() + 250 * b};
        float* in[1] = {m_input.data()};
        m_algorithm.Process(in, o, 250, 1);
        EXPECT_EQ(preview.m_stops, b == 3 ? 1 : 0);
    }
    EXPECT_EQ(out[100], 1.0f);  // previewing: the first frame is the selection start

    // A render (no preview) starts the handle's length before the selection.
    preview.m_previewing = false;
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
    ASSERT_EQ(client.m_changes.size(), 1u);
    EXPECT_EQ(client.m_changes[0], (ZebDataBounds{0, 4}));
    m_algorithm.RemoveClient(&client);
}
