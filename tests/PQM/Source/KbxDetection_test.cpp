// The detector and the trigger list together on synthetic drum tracks: hits
// found against their known positions, a learnt snare against the bleed of
// the other drums, velocities against levels, and the host's block sizes.
#include "PQM/Source/Detector/CHpxAlgorithm.h"
#include "PQM/Source/CKBX.h"
#include "Support/KbxAnalysisRun.h"
#include "Support/KbxTriggerChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

using namespace kbxtest;
using drumtrack::EDrum;

// A plug-in object with its detector, the detection controls at their
// defaults, driven as the process drives them.
struct SInstance {
    explicit SInstance(int32_t i_rate)
    {
        detector.Initialize(2, 2, i_rate, false);
        plugIn.SetAlgorithm(&detector);
        plugIn.SetShell(nullptr);
        SetDetectionDefaults(plugIn);
    }
    void Analyse(const drumtrack::STrack& i_track, int32_t i_block = 1024)
    {
        RunAnalysis(detector, host, i_track, 0, i_track.Frames(), i_block);
        plugIn.OnAnalysisFinished();
    }
    // The plug-in object forgets before it learns.
    void Learn(const drumtrack::STrack& i_track, int64_t i_start, int64_t i_end, int32_t i_block = 1024)
    {
        detector.ForgetPattern();
        RunAnalysis(detector, host, i_track, i_start, i_end, i_block, true);
        plugIn.OnLearnFinished();
    }
    CHpxAlgorithm detector;
    CHostSelection host;
    CKBX plugIn;
};

class KbxDetectionAtRate : public ::testing::TestWithParam<int32_t> {};

// Snare accents from 0 to -6 dB, ghost notes from -20 to -30 dB, noise at
// -60 dB: with the default settings every included trigger is a snare hit
// within 5 ms, and every hit is found.
TEST_P(KbxDetectionAtRate, CleanSnareTrackMatchesTheKnownHits)
{
    const int32_t rate = GetParam();
    drumtrack::SGroove groove;
    groove.m_sampleRate = rate;
    groove.m_bars = 16;
    const drumtrack::STrack track = drumtrack::MakeGroove(groove);
    ASSERT_GT(track.PositionsOf(EDrum::e_snare).size(), 64u);

    SInstance instance(rate);
    instance.Analyse(track);
    const SMatch m =
        MatchHits(IncludedPositions(instance.plugIn.GetEventManager()), track.PositionsOf(EDrum::e_snare), rate * 5 / 1000);
    std::printf("clean snare track at %d Hz: %d hits, %d triggers, precision %.3f, recall %.3f\n", rate,
                m.m_expected, m.m_detected, m.Precision(), m.Recall());
    EXPECT_GE(m.Precision(), 0.95);
    EXPECT_GE(m.Recall(), 0.95);
}

// Kick and hats bleed in at -14 dB, louder than many a snare hit would be
// in the loudness test. Learning one snare hit and tightening the filtering
// leaves the snare hits and drops the bleed.
TEST_P(KbxDetectionAtRate, LearntSnareSeparatesTheHitsFromTheBleed)
{
    const int32_t rate = GetParam();
    drumtrack::SGroove groove;
    groove.m_sampleRate = rate;
    groove.m_bars = 16;
    groove.m_ghosts = false;
    groove.m_kickDb = -14.0;
    groove.m_hatDb = -14.0;
    const drumtrack::STrack track = drumtrack::MakeGroove(groove);
    const std::vector<int64_t> snares = track.PositionsOf(EDrum::e_snare);

    SInstance instance(rate);
    // The learning selection holds the first snare hit alone.
    instance.Learn(track, snares[0] - rate / 50, snares[0] + rate / 10);
    ASSERT_TRUE(instance.detector.HasPattern());
    ASSERT_TRUE(instance.plugIn.GetEventManager().IsLearned());
    instance.Analyse(track);

    const SMatch open = MatchHits(IncludedPositions(instance.plugIn.GetEventManager()), snares, rate * 5 / 1000);
    instance.plugIn.OnControlValueChanged(CKBX::e_filtering, nullptr, 0.15);
    const SMatch filtered = MatchHits(IncludedPositions(instance.plugIn.GetEventManager()), snares, rate * 5 / 1000);
    std::printf("snare with -14 dB bleed at %d Hz: filtering open precision %.3f recall %.3f; "
                "filtering 0.15 precision %.3f recall %.3f\n",
                rate, open.Precision(), open.Recall(), filtered.Precision(), filtered.Recall());
    EXPECT_LT(open.Precision(), 0.5) << "the bleed is detected as hits while the filter is open";
    EXPECT_GE(filtered.Precision(), 0.9);
    EXPECT_GE(filtered.Recall(), 0.9);
}

// Hits of one drum at levels from 0 to -30 dB, in shuffled order: the
// louder a hit, the higher its velocity.
TEST_P(KbxDetectionAtRate, VelocitiesRiseWithTheHitLevel)
{
    const int32_t rate = GetParam();
    std::vector<double> levels;
    for (double db = 0.0; db >= -30.0; db -= 3.0)
        levels.push_back(db);
    std::shuffle(levels.begin(), levels.end(), std::mt19937(5));
    std::vector<drumtrack::SHit> hits;
    for (size_t k = 0; k < levels.size(); ++k)
        hits.push_back({EDrum::e_snare, int64_t(rate / 2 + k * rate / 2), levels[k]});
    const drumtrack::STrack track = drumtrack::RenderHits(rate, int64_t(levels.size() + 2) * rate / 2, hits, -60.0, 3);

    SInstance instance(rate);
    instance.Analyse(track);
    const std::vector<SKbxEvent> events = StoredEvents(instance.plugIn.GetEventManager());
    ASSERT_EQ(events.size(), levels.size());
    std::vector<std::pair<double, uint16_t>> byLevel;
    for (size_t k = 0; k < events.size(); ++k) {
        ASSERT_TRUE(events[k].IsIncluded());
        ASSERT_NEAR(double(events[k].position), double(hits[k].m_position), rate * 0.005);
        byLevel.push_back({levels[k], events[k].velocity});
    }
    std::sort(byLevel.begin(), byLevel.end());
    for (size_t k = 1; k < byLevel.size(); ++k)
        EXPECT_GT(byLevel[k].second, byLevel[k - 1].second)
            << byLevel[k].first << " dB against " << byLevel[k - 1].first << " dB";
}

INSTANTIATE_TEST_SUITE_P(Rates, KbxDetectionAtRate, ::testing::Values(44100, 96000));

// The host's block sizes 64, 1024 and 8192 give the same records, bit for
// bit, through all four passes of a gated run with a learnt pattern.
TEST(KbxDetection, RecordsDoNotDependOnTheHostBlockSize)
{
    drumtrack::SGroove groove;
    groove.m_bars = 4;
    groove.m_kickDb = -14.0;
    groove.m_hatDb = -14.0;
    const drumtrack::STrack track = drumtrack::MakeGroove(groove);
    const int64_t snare = track.PositionsOf(EDrum::e_snare)[0];

    std::vector<std::vector<SKbxEvent>> runs;
    for (int32_t block : {64, 1024, 8192}) {
        SInstance instance(44100);
        instance.plugIn.OnControlValueChanged(CKBX::e_gate, nullptr, 1.0);
        instance.Learn(track, snare - 900, snare + 4410, block);
        ASSERT_TRUE(instance.detector.HasPattern());
        const SRunLog log = RunAnalysis(instance.detector, instance.host, track, 0, track.Frames(), block);
        EXPECT_EQ(log.m_passes, (std::vector<int32_t>{1, 2, 3, 4}));
        runs.push_back(instance.detector.TakeNewTriggers());
        ASSERT_GT(runs.back().size(), 20u);
    }
    EXPECT_TRUE(SameRecords(runs[0], runs[1]));
    EXPECT_TRUE(SameRecords(runs[0], runs[2]));
}

} // namespace
