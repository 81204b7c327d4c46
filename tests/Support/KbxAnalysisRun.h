#pragma once
// Drives the detector through an analysis run the way the AudioSuite process
// does: pass by pass, each pass a Reset and the whole host selection (with
// its handles) in blocks of the host's size, two channels, then AdvancePass
// until it answers false.
#include "PQM/Source/Detector/CKBXCoreAlgorithm.h"
#include "PQM/Source/Detector/IKbxSelectionSource.h"
#include "Support/SyntheticDrumTrack.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kbxtest {

// The host's answers: the reference position and the handles.
class CHostSelection : public IKbxSelectionSource {
public:
    void GetSelection(const char*, int64_t* o_a, int64_t* o_b, int64_t* o_c) override
    {
        if (o_a)
            *o_a = m_reference;
        if (o_b)
            *o_b = m_before;
        if (o_c)
            *o_c = m_after;
        ++m_queries;
    }
    int64_t m_reference = 0;
    int64_t m_before = 0;
    int64_t m_after = 0;
    int m_queries = 0;
};

struct SRunLog {
    std::vector<int32_t> m_passes;  // the host passes run, in order
};

// One analysis (or learning) run over [start, end) of the track. Samples of
// the handles outside the track read as 0. Answers the passes run.
inline SRunLog RunAnalysis(CKBXCoreAlgorithm& io_detector, CHostSelection& io_host, const drumtrack::STrack& i_track,
                           int64_t i_start, int64_t i_end, int32_t i_blockSize, bool i_learning = false)
{
    SRunLog log;
    io_detector.SetSelectionSource(&io_host);
    io_detector.SetSelectionBounds({i_start, i_end});
    io_host.m_reference = i_start;
    io_detector.SetLearning(i_learning);
    io_detector.SetAnalysisPass(1);
    const int64_t from = i_start - io_host.m_before;
    const int64_t to = i_end + io_host.m_after;
    std::vector<float> left(static_cast<size_t>(i_blockSize));
    std::vector<float> right(static_cast<size_t>(i_blockSize));
    for (;;) {
        const int32_t pass = io_detector.GetAnalysisPass();
        if (pass < 1 || pass > 4)
            break;
        log.m_passes.push_back(pass);
        io_detector.Reset();
        for (int64_t at = from; at < to; at += i_blockSize) {
            const int32_t n = int32_t(std::min<int64_t>(i_blockSize, to - at));
            for (int32_t k = 0; k < n; ++k) {
                const int64_t p = at + k;
                const bool inside = p >= 0 && p < i_track.Frames();
                left[size_t(k)] = inside ? i_track.m_left[size_t(p)] : 0.0f;
                right[size_t(k)] = inside ? i_track.m_right[size_t(p)] : 0.0f;
            }
            float* in[2] = {left.data(), right.data()};
            float* out[2] = {nullptr, nullptr};
            io_detector.Analyze(in, out, n, 2);
        }
        if (!io_detector.AdvancePass())
            break;
    }
    return log;
}

// Detection figures against known hit positions: a detected record matches
// the nearest unmatched hit within the tolerance.
struct SMatch {
    int32_t m_truePositives = 0;
    int32_t m_detected = 0;
    int32_t m_expected = 0;
    double Precision() const { return m_detected > 0 ? double(m_truePositives) / m_detected : 0.0; }
    double Recall() const { return m_expected > 0 ? double(m_truePositives) / m_expected : 0.0; }
};

inline SMatch MatchHits(const std::vector<int64_t>& i_detected, const std::vector<int64_t>& i_expected,
                        int64_t i_tolerance)
{
    SMatch match;
    match.m_detected = int32_t(i_detected.size());
    match.m_expected = int32_t(i_expected.size());
    std::vector<bool> used(i_expected.size(), false);
    for (int64_t d : i_detected) {
        int64_t best = -1;
        int64_t bestDistance = i_tolerance + 1;
        for (size_t k = 0; k < i_expected.size(); ++k) {
            const int64_t distance = d > i_expected[k] ? d - i_expected[k] : i_expected[k] - d;
            if (!used[k] && distance < bestDistance) {
                best = int64_t(k);
                bestDistance = distance;
            }
        }
        if (best >= 0) {
            used[size_t(best)] = true;
            ++match.m_truePositives;
        }
    }
    return match;
}

} // namespace kbxtest
