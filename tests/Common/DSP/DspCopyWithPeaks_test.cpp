#include "Common/DSP/DspCopyWithPeaks.h"

#include <gtest/gtest.h>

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

// Every run length up to five vectors and a tail; the output apart from the
// input, the same buffer, and overlapping it on either side; a NaN (either
// sign), an infinity or a negative zero anywhere in the input or the output;
// starting peaks below, inside and above the run, a negative zero and a NaN.
// Each peak must have the bits of the sample-by-sample fold, and the output
// must hold the input's bits.
TEST(DspCopyWithPeaks, FoldsBothRunsExactlyAndCopiesTheBits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    constexpr size_t c_length = 44;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> base(200);
    for (float& x : base)
        x = dist(rng) * 0.5f;
    const Layout layouts[] = {{"apart", 0, 100}, {"same", 10, 10}, {"out before in", 13, 10}, {"out after in", 10, 13}};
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
            for (size_t at = 0; at < c_length; at += 3)
                cases.push_back({s, inOutput, at});
    for (const Layout& layout : layouts)
        for (const Case& c : cases)
            for (size_t n = 0; n <= c_length; ++n)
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

} // namespace
