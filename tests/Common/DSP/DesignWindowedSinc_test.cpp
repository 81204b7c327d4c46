#include "Common/DSP/DesignWindowedSinc.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "Common/DSP/DspReference.h"

namespace {

TEST(DesignWindowedSinc, FourTapsSampleTheWindowAroundItsCentre)
{
    double h[4] = {};
    DesignWindowedSinc(h, 0, 1, 4, 1.0f, false);
    // t = -1, 0, 1, 2: the sinc vanishes at the non-zero integers and the
    // window is 1 at its centre.
    EXPECT_DOUBLE_EQ(h[1], 1.0);
    EXPECT_NEAR(h[0], 0.0, 1e-16);
    EXPECT_NEAR(h[2], 0.0, 1e-16);
    EXPECT_NEAR(h[3], 0.0, 1e-16);  // window edge at t = n/2

    DesignWindowedSinc(h, 0, 1, 4, 0.5f, false);
    const double w1 = dspref::Blackman(1.0, 4.0);  // t = -1 is k = 1 of the usual form
    EXPECT_NEAR(h[0], w1 * dspref::Sinc(-0.5), 1e-15);
    EXPECT_NEAR(h[2], w1 * dspref::Sinc(0.5), 1e-15);
}

struct SincCase {
    int32_t phase, phaseCount, taps;
    float cutoff;
};

class DesignWindowedSincTable : public ::testing::TestWithParam<SincCase> {};

TEST_P(DesignWindowedSincTable, MatchesTheBlackmanWindowedSinc)
{
    const SincCase& c = GetParam();
    std::vector<double> h(size_t(c.taps));
    DesignWindowedSinc(h.data(), c.phase, c.phaseCount, c.taps, c.cutoff, false);
    const double n = double(c.taps);
    const double cutoff = double(c.cutoff);  // the designer takes single precision
    for (int32_t i = 0; i < c.taps; ++i) {
        const double t = double(i) - n / 2.0 + 1.0 - double(c.phase) / double(c.phaseCount);
        const double expected = dspref::Blackman(t + n / 2.0, n) * dspref::Sinc(t * cutoff);
        EXPECT_NEAR(h[size_t(i)], expected, 1e-14) << "tap " << i;
    }

    std::vector<double> normalised(size_t(c.taps));
    DesignWindowedSinc(normalised.data(), c.phase, c.phaseCount, c.taps, c.cutoff, true);
    const double sum = std::accumulate(h.begin(), h.end(), 0.0);
    EXPECT_NEAR(std::accumulate(normalised.begin(), normalised.end(), 0.0), 1.0, 1e-14);
    for (size_t i = 0; i < h.size(); ++i)
        EXPECT_NEAR(normalised[i], h[i] / sum, 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Kernels, DesignWindowedSincTable,
                         ::testing::Values(SincCase{0, 1, 4, 1.0f}, SincCase{0, 1, 52, 0.5f},
                                           SincCase{1, 2, 26, 1.0f}, SincCase{1, 2, 24, 0.88f},
                                           SincCase{3, 4, 24, 0.88f}, SincCase{0, 512, 30, 0.96f},
                                           SincCase{257, 512, 30, 0.96f},
                                           SincCase{511, 512, 30, 0.96f}, SincCase{0, 1, 7, 0.3f}));

TEST(DesignWindowedSinc, UnshiftedKernelIsSymmetricAboutItsPeak)
{
    std::vector<double> h(40);
    DesignWindowedSinc(h.data(), 0, 1, 40, 0.44f, false);
    // Peak at tap n/2 - 1; taps i and n - 2 - i mirror each other, the last
    // tap sits on the window's zero.
    EXPECT_DOUBLE_EQ(h[19], 1.0);
    for (size_t i = 0; i < 39; ++i)
        EXPECT_NEAR(h[i], h[38 - i], 1e-15) << i;
    EXPECT_NEAR(h[39], 0.0, 1e-16);
}

}  // namespace
