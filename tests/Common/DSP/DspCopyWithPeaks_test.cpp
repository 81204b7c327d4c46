#include "Common/DSP/DspCopyWithPeaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

float SampleBySample(const float* i_x, size_t i_count, float i_peak)
{
    for (size_t k = 0; k < i_count; ++k)
        i_peak = std::max(std::fabs(i_x[k]), i_peak);
    return i_peak;
}

uint32_t Bits(float i_x)
{
    return std::bit_cast<uint32_t>(i_x);
}

// Where the output run lies against the input run in one buffer.
struct Layout {
    const char* name;
    size_t in;
    size_t out;
};

// One buffer holds both runs: the output apart from the input, the same
// buffer, and overlapping it on either side. Into the input or the output a
// NaN (either sign), an infinity or a negative zero goes at each of the
// given places, with starting peaks below, inside and above the run, a
// negative zero and a NaN. Each peak must have the bits of the
// sample-by-sample fold, and the output must hold the input's bits.
void ExpectExactFoldsAndCopies(const std::vector<size_t>& i_lengths, const std::vector<size_t>& i_places)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    size_t longest = 0;
    for (const size_t n : i_lengths)
        longest = std::max(longest, n);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> base(2 * longest + 40);
    for (float& x : base)
        x = dist(rng) * 0.5f;
    const Layout layouts[] = {
        {"apart", 0, longest + 20}, {"same", 10, 10}, {"out before in", 13, 10}, {"out after in", 10, 13}};
    const float peaks[] = {0.0f, -0.0f, 0.1f, 0.49f, 2.0f, nan};
    const float specials[] = {nan, -nan, -inf, -0.0f};
    struct Case {
        int special; // -1: none
        bool inOutput;
        size_t at;
    };
    std::vector<Case> cases = {{-1, false, 0}};
    for (int s = 0; s < 4; ++s)
        for (const bool inOutput : {false, true})
            for (const size_t at : i_places)
                cases.push_back({s, inOutput, at});
    for (const Layout& layout : layouts)
        for (const Case& c : cases)
            for (const size_t n : i_lengths)
                for (const float peak : peaks) {
                    std::vector<float> buffer = base;
                    if (c.special >= 0)
                        buffer[(c.inOutput ? layout.out : layout.in) + c.at] = specials[c.special];
                    const std::vector<float> in(buffer.begin() + long(layout.in),
                                                buffer.begin() + long(layout.in + n));
                    const float wantIn = SampleBySample(buffer.data() + layout.in, n, peak);
                    const float wantOut = SampleBySample(buffer.data() + layout.out, n, -peak);
                    float inPeak = peak, outPeak = -peak;
                    DspCopyWithPeaks(buffer.data() + layout.in, buffer.data() + layout.out, int32_t(n), inPeak,
                                     outPeak);
                    const std::string what = std::string(layout.name) + ", special " + std::to_string(c.special) +
                                             (c.inOutput ? " in the output" : " in the input") + " at " +
                                             std::to_string(c.at) + ", " + std::to_string(n) + " samples, peak " +
                                             std::to_string(peak);
                    ASSERT_EQ(Bits(inPeak), Bits(wantIn)) << what;
                    ASSERT_EQ(Bits(outPeak), Bits(wantOut)) << what;
                    for (size_t k = 0; k < n; ++k)
                        ASSERT_EQ(Bits(buffer[layout.out + k]), Bits(in[k])) << what << ", sample " << k;
                }
}

// Every short run length up to five vectors and a tail, a special every
// third place.
TEST(DspCopyWithPeaks, FoldsShortRunsExactlyAndCopiesTheBits)
{
    std::vector<size_t> lengths, places;
    for (size_t n = 0; n <= 44; ++n)
        lengths.push_back(n);
    for (size_t at = 0; at < 44; at += 3)
        places.push_back(at);
    ExpectExactFoldsAndCopies(lengths, places);
}

// The runs that go out of line, from the shortest on, and the inline ones
// just below them: lengths on either side of a multiple of the wide pass's
// long step, one ending in its short steps and sample-by-sample tail, and
// specials at the first and last sample of its first steps, deep inside the
// run, in its short steps and in its tail.
TEST(DspCopyWithPeaks, FoldsLongRunsExactlyAndCopiesTheBits)
{
    const size_t first = size_t(c_dspLongCopyRun);
    std::vector<size_t> lengths = {first - 1, first, first + 1, first + 31, first + 32, first + 33, 1051};
    ExpectExactFoldsAndCopies(lengths, {0, 1, 31, 32, 63, 64, 200, first - 1, first, first + 30, 1000, 1030, 1049});
}

// A run may hold NaNs in several places: the wide pass stops at the first,
// and the rest must still fold as sample by sample.
TEST(DspCopyWithPeaks, FoldsLongRunsWithSeveralNaNs)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr size_t c_length = 700;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (const size_t gap : {size_t(1), size_t(33), size_t(300)})
        for (const bool same : {false, true}) {
            std::vector<float> in(c_length), out(c_length);
            for (size_t k = 0; k < c_length; ++k) {
                in[k] = dist(rng);
                out[k] = dist(rng) * 2.0f;
            }
            in[40] = nan;
            in[40 + gap] = -nan;
            out[90] = nan;
            out[90 + gap] = nan;
            float* const target = same ? in.data() : out.data();
            const std::vector<float> original(in);
            const float wantIn = SampleBySample(in.data(), c_length, 0.0f);
            const float wantOut = SampleBySample(target, c_length, 0.0f);
            float inPeak = 0.0f, outPeak = 0.0f;
            DspCopyWithPeaks(in.data(), target, int32_t(c_length), inPeak, outPeak);
            EXPECT_EQ(Bits(inPeak), Bits(wantIn)) << "gap " << gap << (same ? ", in place" : "");
            EXPECT_EQ(Bits(outPeak), Bits(wantOut)) << "gap " << gap << (same ? ", in place" : "");
            for (size_t k = 0; k < c_length; ++k)
                ASSERT_EQ(Bits(target[k]), Bits(original[k])) << "gap " << gap << ", sample " << k;
        }
}

} // namespace
