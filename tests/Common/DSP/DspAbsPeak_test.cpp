#include "Common/DSP/DspAbsPeak.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// The sample-by-sample fold the meters have always made.
float ReferenceFold(const std::vector<float>& i_x, size_t i_count, float i_peak)
{
    for (size_t k = 0; k < i_count; ++k)
        i_peak = std::max(std::fabs(i_x[k]), i_peak);
    return i_peak;
}

// Bit for bit, so that a NaN peak and the sign of a zero are checked too.
void ExpectSameBits(float i_got, float i_want, const std::string& i_what)
{
    EXPECT_EQ(std::bit_cast<uint32_t>(i_got), std::bit_cast<uint32_t>(i_want))
        << i_what << ": " << i_got << " against " << i_want;
}

// Every run length past two vectors and a tail, every starting peak
// (below, inside and above the run, a negative zero, a NaN), and runs with
// a NaN, an infinity or only zeros anywhere in them.
TEST(DspAbsPeak, FoldsExactlyAsSampleBySample)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> base(40);
    for (float& x : base)
        x = dist(rng) * 0.5f;
    const std::vector<float> peaks = {0.0f, -0.0f, 0.1f, 0.49f, 0.75f, 2.0f, nan};
    struct Special {
        const char* name;
        float value;
    };
    const std::vector<Special> specials = {{"none", 0.0f}, {"NaN", nan}, {"-NaN", -nan}, {"-inf", -inf},
                                           {"-0", -0.0f}};
    for (const Special& special : specials)
        for (size_t at = 0; at < (special.name == std::string("none") ? 1 : base.size()); ++at) {
            std::vector<float> x = base;
            if (special.name != std::string("none"))
                x[at] = special.value;
            for (size_t n = 0; n <= x.size(); ++n)
                for (const float peak : peaks)
                    ExpectSameBits(DspAbsPeak(x.data(), int32_t(n), peak), ReferenceFold(x, n, peak),
                                   std::string(special.name) + " at " + std::to_string(at) + ", " +
                                       std::to_string(n) + " samples, peak " + std::to_string(peak));
        }
    const std::vector<float> zeros(20, -0.0f);
    for (const float peak : peaks)
        ExpectSameBits(DspAbsPeak(zeros.data(), 20, peak), ReferenceFold(zeros, 20, peak), "negative zeros");
}

} // namespace
