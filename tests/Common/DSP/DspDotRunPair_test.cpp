#include "Common/DSP/DspDotRunPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Common/DSP/DspDot.h"

namespace {

// Each output is its window's DspDot with that kernel, bit for bit, for every
// kernel length (every tail) and run lengths that leave every remainder past
// the groups of sixteen; nothing is written past the run.
TEST(DspDotRunPair, EachOutputIsItsWindowsDot)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(450), k0(150), k1(150);
    for (double& v : x)
        v = dist(rng) * std::pow(10.0, 2.0 * dist(rng));
    for (double& v : k0)
        v = dist(rng);
    for (double& v : k1)
        v = dist(rng) * 1e-4;
    for (int32_t n = 1; n <= 150; ++n)
        for (const int32_t outputs : {0, 1, 15, 16, 17, 35, 256, 300}) {
            std::vector<double> y0(size_t(outputs) + 1, -7.0), y1(size_t(outputs) + 1, -7.0);
            DspDotRunPair(x.data(), k0.data(), k1.data(), n, y0.data(), y1.data(), outputs);
            for (int32_t i = 0; i < outputs; ++i) {
                ASSERT_EQ(y0[size_t(i)], DspDot(x.data() + i, k0.data(), n)) << n << " " << i;
                ASSERT_EQ(y1[size_t(i)], DspDot(x.data() + i, k1.data(), n)) << n << " " << i;
            }
            EXPECT_EQ(y0[size_t(outputs)], -7.0);
            EXPECT_EQ(y1[size_t(outputs)], -7.0);
        }
}

}  // namespace
