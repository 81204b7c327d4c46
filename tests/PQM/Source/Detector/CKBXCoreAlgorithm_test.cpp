// The detector's passes, window, gate, hit rules and learning, driven the way
// the AudioSuite process drives them.
#include "PQM/Source/Detector/CHpxAlgorithm.h"
#include "Support/KbxAnalysisRun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kbxtest;
using drumtrack::EDrum;
using drumtrack::SHit;

struct SDetector {
    explicit SDetector(int32_t i_rate = 44100) { detector.Initialize(2, 2, i_rate, false); }
    std::vector<SKbxEvent> Analyse(const drumtrack::STrack& i_track, int64_t i_start, int64_t i_end,
                                   int32_t i_block = 1024)
    {
        RunAnalysis(detector, host, i_track, i_start, i_end, i_block);
        return detector.TakeNewTriggers();
    }
    std::vector<SKbxEvent> Analyse(const drumtrack::STrack& i_track) { return Analyse(i_track, 0, i_track.Frames()); }
    CHpxAlgorithm detector;
    CHostSelection host;
};

// Three snare hits, well apart.
drumtrack::STrack ThreeSnares(int32_t i_rate = 44100)
{
    const int64_t s = i_rate / 2;
    return drumtrack::RenderHits(i_rate, 4 * s,
                                 {{EDrum::e_snare, s, 0.0}, {EDrum::e_snare, 2 * s, -6.0}, {EDrum::e_snare, 3 * s, -12.0}},
                                 -60.0, 11);
}

std::vector<int64_t> Positions(const std::vector<SKbxEvent>& i_events)
{
    std::vector<int64_t> positions;
    for (const SKbxEvent& e : i_events)
        positions.push_back(e.position);
    return positions;
}

TEST(CKBXCoreAlgorithm, RateDependentSizes)
{
    struct SCase {
        int32_t rate, lookAhead, minimumLength, capacity;
    };
    for (const SCase& c : {SCase{44100, 3, 315, 2600}, SCase{48000, 2, 342, 2388}, SCase{88200, 1, 630, 1300},
                           SCase{96000, 1, 685, 1194}, SCase{176400, 0, 1260, 650}, SCase{192000, 0, 1371, 597}}) {
        CHpxAlgorithm detector;
        detector.Initialize(2, 2, c.rate, false);
        EXPECT_EQ(detector.GetLookAhead(), c.lookAhead) << c.rate;
        EXPECT_EQ(detector.GetMinimumLength(), c.minimumLength) << c.rate;
        EXPECT_EQ(detector.GetPatternCapacity(), c.capacity) << c.rate;
    }
}

TEST(CKBXCoreAlgorithm, PassSequenceFollowsTheGate)
{
    const drumtrack::STrack track = ThreeSnares();
    SDetector ungated;
    EXPECT_EQ(RunAnalysis(ungated.detector, ungated.host, track, 0, track.Frames(), 1024).m_passes,
              (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(ungated.detector.GetAnalysisPass(), 5);
    const std::vector<SKbxEvent> plain = ungated.detector.TakeNewTriggers();
    ASSERT_EQ(plain.size(), 3u);
    for (const SKbxEvent& e : plain)
        EXPECT_EQ(e.flags, 0u);

    // With a gate: the live pass marks its records reference-only, the gated
    // pass does not; the two passes find the same hits.
    SDetector gated;
    EXPECT_TRUE(gated.detector.SetGate(1.0f));
    EXPECT_EQ(RunAnalysis(gated.detector, gated.host, track, 0, track.Frames(), 1024).m_passes,
              (std::vector<int32_t>{1, 2, 3, 4}));
    const std::vector<SKbxEvent> both = gated.detector.TakeNewTriggers();
    ASSERT_EQ(both.size(), 6u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(both[k].flags, uint32_t(SKbxEvent::e_referenceOnly));
        EXPECT_EQ(both[k + 3].flags, 0u);
        EXPECT_NEAR(double(both[k + 3].position), double(both[k].position), 44.0);
    }

    // Past the closing step only the pass number moves.
    gated.detector.SetAnalysisPass(5);
    EXPECT_FALSE(gated.detector.AdvancePass());
    EXPECT_EQ(gated.detector.GetAnalysisPass(), 6);
    EXPECT_TRUE(gated.detector.GetNewTriggers().empty());
}

TEST(CKBXCoreAlgorithm, GateSetting)
{
    CHpxAlgorithm detector;
    detector.Initialize(2, 2, 44100, false);
    struct SCase {
        float value;
        float threshold;
        bool changed;
    };
    for (const SCase& c : {SCase{1.0f, 0.0891f, true}, SCase{1.0f, 0.0891f, false}, SCase{2.0f, 1.0f, true},
                           SCase{0.0f, 0.0f, true}, SCase{-1.0f, 0.0f, false}, SCase{0.5f, 0.0266f, true}}) {
        EXPECT_EQ(detector.SetGate(c.value), c.changed) << c.value;
        EXPECT_NEAR(detector.GetGateSetting(), c.threshold, 0.0001f) << c.value;
    }
}

// The gate's threshold is relative to the capture's peak: with a peak of
// 0.5 and gate 1 (-21 dB), a tone 15 dB below the peak passes and one 30 dB
// below it is cut to about -40 dB. (Taken absolutely, -21 dB would close on
// both.)
TEST(CKBXCoreAlgorithm, GateThresholdIsRelativeToThePeak)
{
    const int64_t second = 44100;
    drumtrack::STrack track;
    track.m_left.assign(size_t(2 * second), 0.0f);
    track.m_left[100] = 0.5f;
    for (int64_t k = 1000; k < 2 * second; ++k) {
        const double db = k < second ? -15.0 : -30.0;
        track.m_left[size_t(k)] = float(0.5 * std::pow(10.0, db / 20.0) * std::sin(0.1 * double(k)));
    }
    track.m_right = track.m_left;
    SDetector d;
    d.detector.SetGate(1.0f);
    RunAnalysis(d.detector, d.host, track, 0, 2 * second, 1024);
    for (int64_t k : {second / 2, second / 2 + 7}) {
        EXPECT_NEAR(d.detector.GetStoredSample(k) / track.m_left[size_t(k)], 1.0, 0.01) << k;
        EXPECT_NEAR(d.detector.GetStoredSample(k + second) / track.m_left[size_t(k + second)], 0.01, 0.002) << k;
    }
}

// A loud start sets the peak; the quiet tail after it lies far below the
// threshold, so the gate closes on it. The last look-ahead positions are
// left as they were; without look-ahead (192 kHz) the gain applies to the
// very sample it was computed on, the last one too.
TEST(CKBXCoreAlgorithm, GateLookAheadAtTheWindowEnd)
{
    for (int32_t rate : {44100, 192000}) {
        const int64_t frames = rate / 2;
        drumtrack::STrack track;
        track.m_sampleRate = rate;
        track.m_left.assign(size_t(frames), 0.001f);
        for (int64_t k = 0; k < 100; ++k)
            track.m_left[size_t(k)] = 1.0f;
        track.m_right = track.m_left;
        SDetector d(rate);
        d.detector.SetGate(1.0f);
        RunAnalysis(d.detector, d.host, track, 0, frames, 1024);
        const int32_t lookAhead = d.detector.GetLookAhead();
        for (int64_t k = frames - lookAhead; k < frames; ++k)
            EXPECT_EQ(d.detector.GetStoredSample(k), 0.001f) << rate << " at " << k;
        // Closed to about -40 dB well before the end.
        EXPECT_NEAR(d.detector.GetStoredSample(frames - lookAhead - 1), 0.00001f, 0.000002f) << rate;
    }
}

// Windows shorter than the look-ahead, and empty ones, run through every
// pass without reading or writing outside the window.
TEST(CKBXCoreAlgorithm, WindowsShorterThanTheLookAhead)
{
    const drumtrack::STrack track = ThreeSnares();
    for (int64_t length : {0, 1, 2, 3}) {
        SDetector d;
        d.detector.SetGate(1.0f);
        const int64_t start = 22050;
        EXPECT_TRUE(d.Analyse(track, start, start + length).empty());
        EXPECT_EQ(d.detector.GetAnalysisWindow(), (ZebDataBounds{start, start + length}));
        for (int64_t k = 0; k < length; ++k)
            EXPECT_EQ(d.detector.GetStoredSample(k),
                      (track.m_left[size_t(start + k)] + track.m_right[size_t(start + k)]) * 0.5f);
    }
}

// The host delivers the selection with its handles; a handle reaching before
// the session start is cut: the window starts at 0 and the first frames of
// each pass are skipped, so the hits land where they are.
TEST(CKBXCoreAlgorithm, HandleBeforeTheSessionStart)
{
    const drumtrack::STrack track =
        drumtrack::RenderHits(44100, 44100, {{EDrum::e_snare, 1000, 0.0}, {EDrum::e_snare, 20000, -6.0}}, -60.0, 2);
    SDetector plain;
    const std::vector<SKbxEvent> reference = plain.Analyse(track, 0, 40000);

    SDetector handled;
    handled.host.m_before = 300;
    handled.host.m_after = 100;
    const std::vector<SKbxEvent> records = handled.Analyse(track, 100, 40000);
    EXPECT_EQ(handled.detector.GetAnalysisWindow(), (ZebDataBounds{0, 40100}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Positions(records), Positions(reference));
    EXPECT_NEAR(double(records[0].position), 1000.0, 20.0);
}

// The open length is measured in frames. A weak burst's open length grows
// with its level, so a search over the level finds bursts that stay open
// exactly the minimum length (no record) and one frame longer (a record).
// The full-scale click that sets the gain lies at the window's end, where
// its hit never closes.
TEST(CKBXCoreAlgorithm, MinimumLengthIsExclusive)
{
    auto run = [](double i_level, int32_t& o_length) {
        drumtrack::STrack track;
        track.m_left.assign(22050, 0.0f);
        for (int64_t k = 0; k < 2000; ++k)
            track.m_left[size_t(11000 + k)] =
                float(i_level * std::sin(0.3 * double(k)) * std::exp(-double(k) / 200.0));
        for (int64_t k = 22000; k < 22005; ++k)
            track.m_left[size_t(k)] = 1.0f;
        track.m_right = track.m_left;
        SDetector d;
        const size_t count = d.Analyse(track).size();
        o_length = d.detector.GetLastHitLength();
        return count;
    };
    const int32_t minimum = SDetector().detector.GetMinimumLength();
    for (int32_t wanted : {minimum, minimum + 1}) {
        double lo = 0.0001, hi = 1.0;
        int32_t length = 0;
        size_t count = 0;
        for (int step = 0; step < 80; ++step) {
            const double mid = std::sqrt(lo * hi);
            count = run(mid, length);
            if (length == wanted)
                break;
            (length < wanted ? lo : hi) = mid;
        }
        ASSERT_EQ(length, wanted);
        EXPECT_EQ(count, wanted > minimum ? 1u : 0u) << "open for " << length << " frames";
    }
}

// A hit still open when the window ends emits nothing; frames the host
// delivers past the window are ignored.
TEST(CKBXCoreAlgorithm, HitOpenAtTheWindowEnd)
{
    const drumtrack::STrack track = ThreeSnares();
    SDetector whole;
    ASSERT_EQ(whole.Analyse(track).size(), 3u);
    SDetector cut;
    cut.host.m_after = 0;
    // The window ends 5 ms into the last hit.
    const std::vector<SKbxEvent> records = cut.Analyse(track, 0, 3 * 22050 + 220);
    EXPECT_EQ(records.size(), 2u);

    // The same window fed as one block that runs 1000 frames past it.
    SDetector over;
    over.detector.SetSelectionBounds({0, 3 * 22050 + 220});
    over.detector.SetAnalysisPass(1);
    int32_t passes = 0;
    do {
        over.detector.Reset();
        std::vector<float> left(track.m_left.begin(), track.m_left.begin() + 3 * 22050 + 1220);
        std::vector<float> right(track.m_right.begin(), track.m_right.begin() + 3 * 22050 + 1220);
        float* in[2] = {left.data(), right.data()};
        over.detector.Analyze(in, nullptr, int32_t(left.size()), 2);
        ++passes;
    } while (over.detector.AdvancePass());
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(Positions(over.detector.TakeNewTriggers()), Positions(records));
}

// The host's block size does not reach the records, to the bit: blocks
// shorter than the detector's runs of 256 frames, longer ones that end
// inside a run, and whole runs; with the gate on and off.
TEST(CKBXCoreAlgorithm, RecordsDoNotDependOnTheBlockSize)
{
    const drumtrack::STrack track = ThreeSnares();
    for (const float gate : {0.0f, 1.0f}) {
        std::vector<std::vector<SKbxEvent>> runs;
        for (const int32_t block : {1024, 1, 7, 256, 333, 700, 4096}) {
            SDetector d;
            d.detector.SetGate(gate);
            runs.push_back(d.Analyse(track, 0, track.Frames(), block));
        }
        ASSERT_FALSE(runs[0].empty()) << gate;
        for (size_t r = 1; r < runs.size(); ++r) {
            ASSERT_EQ(runs[r].size(), runs[0].size()) << gate << " run " << r;
            for (size_t k = 0; k < runs[0].size(); ++k) {
                EXPECT_EQ(runs[r][k].position, runs[0][k].position) << gate << " run " << r;
                EXPECT_EQ(runs[r][k].loudness, runs[0][k].loudness) << gate << " run " << r;
                EXPECT_EQ(runs[r][k].onset, runs[0][k].onset) << gate << " run " << r;
                EXPECT_EQ(runs[r][k].flags, runs[0][k].flags) << gate << " run " << r;
            }
        }
    }
}

TEST(CKBXCoreAlgorithm, RecordFields)
{
    SDetector d;
    const std::vector<SKbxEvent> records = d.Analyse(ThreeSnares());
    ASSERT_EQ(records.size(), 3u);
    for (const SKbxEvent& e : records) {
        EXPECT_TRUE(std::isnan(e.similarity)) << "no pattern, no similarity";
        EXPECT_TRUE(std::isnan(e.loudnessNorm));
        EXPECT_TRUE(std::isnan(e.onsetNorm));
        EXPECT_TRUE(std::isnan(e.similarityNorm));
        EXPECT_EQ(e.velocity, 0);
        EXPECT_EQ(e.userOffset, 0.0f);
        EXPECT_GT(e.id, 0);
    }
    EXPECT_NE(records[0].id, records[1].id);
    EXPECT_GT(records[0].loudness, records[1].loudness);
    EXPECT_GT(records[1].loudness, records[2].loudness);
    EXPECT_GT(records[0].onset, records[2].onset);
}

TEST(CKBXCoreAlgorithm, Parameters)
{
    const drumtrack::STrack track = ThreeSnares();
    const std::vector<SKbxEvent> reference = SDetector().Analyse(track);
    struct SCase {
        int32_t index;
        double value;
        bool changes;
    };
    for (const SCase& c : {SCase{7, 1.0, false}, SCase{-1, 1.0, false}, SCase{0, 1000.0, true}}) {
        SDetector d;
        d.detector.SetParameter(c.index, c.value);
        const std::vector<SKbxEvent> records = d.Analyse(track);
        ASSERT_EQ(records.size(), reference.size());
        bool same = true;
        for (size_t k = 0; k < records.size(); ++k)
            same = same && records[k].onset == reference[k].onset && records[k].position == reference[k].position;
        EXPECT_EQ(same, !c.changes) << c.index;
    }
}

TEST(CKBXCoreAlgorithm, PolarityVote)
{
    drumtrack::STrack up = ThreeSnares();
    drumtrack::STrack down = up;
    for (float& v : down.m_left)
        v = -v;
    for (float& v : down.m_right)
        v = -v;
    drumtrack::STrack silent = drumtrack::RenderHits(44100, 44100, {}, -std::numeric_limits<double>::infinity(), 1);
    SDetector a, b, c;
    a.Analyse(up);
    b.Analyse(down);
    c.Analyse(silent);
    EXPECT_GT(a.detector.GetPolarityVote(), 0);
    EXPECT_LT(b.detector.GetPolarityVote(), 0);
    EXPECT_EQ(c.detector.GetPolarityVote(), 0);
}

// A damaged sample in the host's buffer counts as silence.
TEST(CKBXCoreAlgorithm, NonFiniteInput)
{
    drumtrack::STrack clean = ThreeSnares();
    clean.m_left[20000] = clean.m_right[20000] = 0.0f;
    drumtrack::STrack damaged = clean;
    damaged.m_left[20000] = std::numeric_limits<float>::quiet_NaN();
    damaged.m_right[20000] = std::numeric_limits<float>::infinity();
    const std::vector<SKbxEvent> a = SDetector().Analyse(clean);
    const std::vector<SKbxEvent> b = SDetector().Analyse(damaged);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].position, b[k].position);
        EXPECT_EQ(a[k].loudness, b[k].loudness);
    }
}

// -- Learning -------------------------------------------------------------

// The strongest hit of the selection becomes the pattern: its raw mono audio
// from the hit's start. The run's records are dropped and the learning
// capture is released.
TEST(CKBXCoreAlgorithm, LearningTakesTheStrongestHitOfTheSelection)
{
    const drumtrack::STrack track = ThreeSnares();
    SDetector d;
    RunAnalysis(d.detector, d.host, track, 11025, 66150 + 11025, 1024, true);
    EXPECT_TRUE(d.detector.GetNewTriggers().empty());
    EXPECT_FALSE(d.detector.IsLearning());
    ASSERT_TRUE(d.detector.HasPattern());
    EXPECT_EQ(d.detector.GetPatternRange(), (ZebDataBounds{0, 2600}));

    // The loudest of the two hits in the selection is the one at 22050;
    // the excerpt is the track's own mono audio from that hit's start.
    auto mono = [&](int64_t i_at) {
        return double((track.m_left[size_t(i_at)] + track.m_right[size_t(i_at)]) * 0.5f);
    };
    int64_t start = -1;
    for (int64_t p = 21950; p < 22150 && start < 0; ++p) {
        bool same = true;
        for (int64_t k = 0; k < 64 && same; ++k)
            same = d.detector.GetPatternSample(k) == mono(p + k);
        if (same)
            start = p;
    }
    ASSERT_GE(start, 0) << "the excerpt is not the track's audio near the loudest hit";
    for (int64_t k : {100, 1000, 2599})
        EXPECT_EQ(d.detector.GetPatternSample(k), mono(start + k)) << k;
    EXPECT_EQ(d.detector.GetPatternSample(2600), 0.0);
    EXPECT_EQ(d.detector.GetPatternSample(-1), 0.0);

    // The main capture never saw the learning run.
    EXPECT_TRUE(d.detector.GetCoveredRange().IsEmpty());

    // Learning again without forgetting first replaces the pattern; it never
    // grows past its capacity.
    RunAnalysis(d.detector, d.host, track, 33000, 66150 + 11025, 1024, true);
    EXPECT_EQ(d.detector.GetPatternRange(), (ZebDataBounds{0, 2600}));

    d.detector.ForgetPattern();
    EXPECT_FALSE(d.detector.HasPattern());
    EXPECT_EQ(d.detector.GetPatternRange(), (ZebDataBounds{0, 0}));
}

// A selection of digital silence between two hits. (A window of noise alone
// would be normalised to full scale, and its first frames would make a hit.)
TEST(CKBXCoreAlgorithm, LearningWithoutAHitLeavesNoPattern)
{
    const drumtrack::STrack track = drumtrack::RenderHits(
        44100, 66150, {{EDrum::e_snare, 5000, 0.0}, {EDrum::e_snare, 50000, 0.0}},
        -std::numeric_limits<double>::infinity(), 3);
    SDetector d;
    RunAnalysis(d.detector, d.host, track, 30000, 40000, 1024, true);
    EXPECT_FALSE(d.detector.HasPattern());
    EXPECT_EQ(d.detector.GetPatternRange(), (ZebDataBounds{0, 0}));
}

// A hit learnt from a window that ends shortly after it closes: the pattern
// stops where the capture does, short of its full length.
TEST(CKBXCoreAlgorithm, LearningNearTheCaptureEnd)
{
    const drumtrack::STrack track =
        drumtrack::RenderHits(44100, 44100, {{EDrum::e_snare, 22050, 0.0}}, -60.0, 8);
    SDetector probe;
    const std::vector<SKbxEvent> plain = probe.Analyse(track);
    ASSERT_EQ(plain.size(), 1u);
    const int64_t hit = plain[0].position;
    const int64_t end = hit + probe.detector.GetLastHitLength() + 300;
    ASSERT_LT(end - hit, 2600);

    // A full pattern first, whose analysis leaves the correlation ring's
    // index beyond the length of the shorter pattern that replaces it.
    SDetector d;
    RunAnalysis(d.detector, d.host, track, hit - 2000, hit + 5000, 1024, true);
    ASSERT_EQ(d.detector.GetPatternRange().m_end, 2600);
    d.Analyse(track);
    d.detector.ForgetPattern();
    RunAnalysis(d.detector, d.host, track, hit - 2000, end, 1024, true);
    ASSERT_TRUE(d.detector.HasPattern());
    const int64_t length = d.detector.GetPatternRange().m_end;
    EXPECT_NEAR(double(length), double(end - hit), 20.0);
    EXPECT_NE(d.detector.GetPatternSample(length - 1), 0.0);
    EXPECT_EQ(d.detector.GetPatternSample(length), 0.0);

    // The shorter pattern still scores the hit.
    const std::vector<SKbxEvent> scored = d.Analyse(track);
    ASSERT_EQ(scored.size(), 1u);
    EXPECT_FALSE(std::isnan(scored[0].similarity));
}

// With a pattern the detection runs L - 1 frames behind the correlation and
// places each hit L frames before the quiet position it finds: one frame
// earlier than without a pattern. The pattern's own hit scores highest.
TEST(CKBXCoreAlgorithm, PatternScoresAndPlacesTheHits)
{
    const drumtrack::STrack track = drumtrack::RenderHits(
        44100, 4 * 22050,
        {{EDrum::e_snare, 22050, -3.0}, {EDrum::e_kick, 44100, -3.0}, {EDrum::e_snare, 66150, -3.0}}, -60.0, 4);
    SDetector d;
    const std::vector<SKbxEvent> plain = d.Analyse(track);
    ASSERT_EQ(plain.size(), 3u);
    RunAnalysis(d.detector, d.host, track, 20000, 30000, 1024, true);
    ASSERT_TRUE(d.detector.HasPattern());
    const std::vector<SKbxEvent> scored = d.Analyse(track);
    ASSERT_EQ(scored.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(scored[k].position, plain[k].position - 1) << k;
        EXPECT_FALSE(std::isnan(scored[k].similarity)) << k;
    }
    EXPECT_GT(scored[0].similarity, scored[1].similarity);
    EXPECT_GT(scored[2].similarity, scored[1].similarity);
}

} // namespace
