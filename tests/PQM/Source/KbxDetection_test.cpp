// The detector and the trigger list on synthetic drum tracks: hits found
// against their known positions, learning against bleed, velocities against
// levels, block sizes.
#include "PQM/Source/CHpxAlgorithm.h"
#include "PQM/Source/CKBX.h"
#include "PQM/Source/KbxAnalysisRun.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace kbxtest;
using drumtrack::EDrum;

std::vector<int64_t> IncludedPositions(CKbxEventManager& i_events)
{
    std::vector<int64_t> positions;
    for (int32_t k = 0; k < i_events.GetCount(CKbxEventManager::e_mainList); ++k) {
        const SKbxEvent e = i_events.GetEvent(k);
        if (e.IsIncluded())
            positions.push_back(e.position);
    }
    return positions;
}

// A plug-in object with its detector, the detection controls at their
// defaults.
struct SInstance {
    explicit SInstance(int32_t i_rate)
    {
        detector.Initialize(2, 2, i_rate, false);
        plugIn.SetAlgorithm(&detector);
        plugIn.SetShell(nullptr);
        for (auto [index, value] : {std::pair{CKBX::e_minLength, 0.016}, {CKBX::e_filtering, 1.0},
                                    {CKBX::e_loudness, 1.0}, {CKBX::e_sensitivity, 1.0},
                                    {CKBX::e_compression, 0.5}, {CKBX::e_level, 0.6}})
            plugIn.OnControlValueChanged(index, nullptr, value);
    }
    void Analyse(const drumtrack::STrack& i_track, int32_t i_block = 1024)
    {
        RunAnalysis(detector, host, i_track, 0, i_track.Frames(), i_block);
        plugIn.OnAnalysisFinished();
    }
    CHpxAlgorithm detector;
    CHostSelection host;
    CKBX plugIn;
};

TEST(KbxDetection, Explore)
{
    for (int32_t rate : {44100, 96000}) {
        drumtrack::SGroove groove;
        groove.m_sampleRate = rate;
        groove.m_bars = 16;
        const drumtrack::STrack track = drumtrack::MakeGroove(groove);
        SInstance instance(rate);
        instance.Analyse(track);
        const SMatch m = MatchHits(IncludedPositions(instance.plugIn.GetEvents()), track.PositionsOf(EDrum::e_snare),
                                   rate * 5 / 1000);
        std::printf("rate %d: detected %d expected %d tp %d precision %.3f recall %.3f\n", rate, m.m_detected,
                    m.m_expected, m.m_truePositives, m.Precision(), m.Recall());
        const auto snares = track.HitsOf(EDrum::e_snare);
        auto& all = instance.plugIn.GetEvents();
        for (int32_t k = 0; k < all.GetCount(-1) && k < 40; ++k) {
            const SKbxEvent e = all.GetEvent(k);
            std::printf("  %lld L %.3f O %.3f flags %x v %d\n", (long long)e.position, e.loudness, e.onset, e.flags, e.velocity);
        }
        for (size_t k = 0; k < snares.size() && k < 40; ++k)
            std::printf("  hit %lld %.1f\n", (long long)snares[k].m_position, snares[k].m_levelDb);
    }
}

} // namespace
namespace {
TEST(KbxDetection, ExploreBleed)
{
    for (int32_t rate : {44100, 96000}) {
        drumtrack::SGroove groove;
        groove.m_sampleRate = rate;
        groove.m_bars = 16;
        groove.m_kickDb = -14.0;
        groove.m_hatDb = -14.0;
        groove.m_ghosts = false;
        const drumtrack::STrack track = drumtrack::MakeGroove(groove);
        SInstance instance(rate);
        // learn on the first accent
        const auto snares = track.HitsOf(EDrum::e_snare);
        int64_t s0 = snares[0].m_position - rate / 50, s1 = snares[0].m_position + rate / 10;
        instance.detector.ForgetPattern();
        RunAnalysis(instance.detector, instance.host, track, s0, s1, 1024, true);
        instance.plugIn.OnLearnFinished();
        std::printf("pattern %d learned %d\n", int(instance.detector.HasPattern()), int(instance.plugIn.GetEvents().IsLearned()));
        instance.Analyse(track);
        auto& all = instance.plugIn.GetEvents();
        const auto sp = track.PositionsOf(EDrum::e_snare);
        for (int32_t k = 0; k < all.GetCount(-1); ++k) {
            const SKbxEvent e = all.GetEvent(k);
            bool snare = false;
            for (auto p : sp) if (std::llabs(p - e.position) < rate / 200) snare = true;
            std::printf("  %s %lld L %.3f O %.3f S %.3f flags %x\n", snare ? "SN" : "--", (long long)e.position, e.loudness, e.onset, e.similarity, e.flags);
        }
        for (double f : {1.0, 0.6, 0.5, 0.4, 0.35, 0.3, 0.25, 0.2, 0.15, 0.1, 0.05, 0.0}) {
            instance.plugIn.OnControlValueChanged(CKBX::e_filtering, nullptr, f);
            const SMatch m = MatchHits(IncludedPositions(all), sp, rate * 5 / 1000);
            std::printf("filter %.1f: det %d exp %d tp %d P %.3f R %.3f\n", f, m.m_detected, m.m_expected, m.m_truePositives, m.Precision(), m.Recall());
        }
    }
}
}
