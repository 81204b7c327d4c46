/*
 * Checks the sampler's kernels, its outputs and its delay against separate calculations. The
 * kernels are compared exactly with direct designs, then each output with a plain convolution over
 * a recorded input history, so an error in the design shows apart from one in the history
 * handling. The round trip feeds one input up, pushes every phase down in ascending order and
 * reads one output, the order the stated latency depends on.
 */
#include "Common/DSP/CUpDownSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Common/DSP/DesignWindowedSinc.h"
#include "Common/DSP/DspReference.h"

namespace {

// Direct convolution over the newest `count` inputs, oldest first, with
// samples before the start taken as zero.
double Convolve(const std::vector<double>& i_x, size_t i_newest, const double* i_kernel,
                int32_t i_count)
{
    double sum = 0.0;
    for (int32_t j = 0; j < i_count; ++j) {
        // Signed arithmetic lets early indices go negative: with newest 2 and count 10, index is j
        // - 7, so taps 0 to 6 are skipped. Unsigned, they would wrap and pass the test below.
        const int64_t index = int64_t(i_newest) - int64_t(i_count) + 1 + j;
        if (index >= 0)
            sum += i_x[size_t(index)] * i_kernel[j];
    }
    return sum;
}

TEST(CUpDownSampler, KernelsAreTheWindowedSincDesigns)
{
    const CUpDownSampler sampler(4, 24, 0.88, true);
    // Sized for the decimation kernel of 4 * 24 taps; each phase overwrites the first 24.
    std::vector<double> expected(96);
    for (int32_t p = 0; p < 4; ++p) {
        DesignWindowedSinc(expected.data(), p, 4, 24, 0.88f, true);
        for (int32_t j = 0; j < 24; ++j)
            EXPECT_EQ(sampler.GetUpsampleKernel(p)[j], expected[size_t(j)]) << p << "/" << j;
    }
    // The decimation filter runs at 4 times the input rate, so its relative cutoff shrinks by 4.
    // The quotient is narrowed to float once, as exact equality depends on the rounding.
    DesignWindowedSinc(expected.data(), 0, 1, 96, float(0.88 / 4.0), true);
    for (int32_t j = 0; j < 96; ++j)
        EXPECT_EQ(sampler.GetDecimationKernel()[j], expected[size_t(j)]) << j;
    EXPECT_EQ(sampler.GetUpsampleKernel(4), nullptr);
}

// The mirrored rings must give the same answers as a plain convolution, well
// past several wrap-arounds.
TEST(CUpDownSampler, OutputsAreConvolutionsOfTheNewestInputs)
{
    CUpDownSampler sampler(3, 10, 0.9, false);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> upIn, downIn;
    for (size_t n = 0; n < 100; ++n) {
        upIn.push_back(dist(rng));
        sampler.PushUpsampleInput(upIn.back());
        for (int32_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(sampler.UpsampleOutput(k),
                        Convolve(upIn, n, sampler.GetUpsampleKernel(k), 10), 1e-13);
            downIn.push_back(dist(rng));
            sampler.PushDownsampleInput(downIn.back());
        }
        EXPECT_NEAR(sampler.DownsampleOutput(),
                    Convolve(downIn, downIn.size() - 1, sampler.GetDecimationKernel(), 30), 1e-13);
    }
    // The history is full of non-zero samples here, so these zeros come from the phase being
    // outside 0 to 2.
    EXPECT_EQ(sampler.UpsampleOutput(3), 0.0);
    EXPECT_EQ(sampler.UpsampleOutput(-1), 0.0);

    sampler.Reset();
    EXPECT_EQ(sampler.UpsampleOutput(1), 0.0);
    EXPECT_EQ(sampler.DownsampleOutput(), 0.0);
    sampler.PushUpsampleInput(0.75);
    // A fresh sampler shows that nothing of the earlier 100 inputs survives the reset.
    CUpDownSampler reference(3, 10, 0.9, false);
    reference.PushUpsampleInput(0.75);
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(sampler.UpsampleOutput(k), reference.UpsampleOutput(k));
}

TEST(CUpDownSampler, WithoutTapsItAnswersZero)
{
    CUpDownSampler sampler(2, 0, 1.0, true);
    sampler.PushUpsampleInput(1.0);
    sampler.PushDownsampleInput(1.0);
    EXPECT_EQ(sampler.UpsampleOutput(0), 0.0);
    EXPECT_EQ(sampler.DownsampleOutput(), 0.0);
    CUpDownSampler noPhases(0, 8, 1.0, true);
    noPhases.PushDownsampleInput(1.0);
    EXPECT_EQ(noPhases.DownsampleOutput(), 0.0);
    noPhases.Reset();
}

struct RoundTripCase {
    int32_t phases, taps;
    double cutoff;
};

class CUpDownSamplerRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Up by P then down by P returns a band-limited signal delayed by
// T - (P - 1)/P input samples.
TEST_P(CUpDownSamplerRoundTrip, ReturnsADelayedCopy)
{
    const RoundTripCase& c = GetParam();
    CUpDownSampler sampler(c.phases, c.taps, c.cutoff, true);
    // Each filter delays by T/2 inputs, but the newest of the P phases lies (P - 1)/P later: 24
    // taps and 2 phases give 12 + 12 - 0.5 = 23.5.
    const double latency = double(c.taps) - double(c.phases - 1) / double(c.phases);
    auto signal = [](double t) {
        return 0.6 * std::sin(2.0 * dspref::kPi * 0.031 * t) +
               0.3 * std::cos(2.0 * dspref::kPi * 0.113 * t + 0.4);
    };
    double worst = 0.0;
    for (int n = 0; n < 600; ++n) {
        sampler.PushUpsampleInput(signal(n));
        for (int32_t k = 0; k < c.phases; ++k)
            sampler.PushDownsampleInput(sampler.UpsampleOutput(k));
        const double y = sampler.DownsampleOutput();
        // The signal starts abruptly, and both histories need about 2T inputs to fill.
        if (n >= 3 * c.taps)
            worst = std::max(worst, std::abs(y - signal(n - latency)));
    }
    EXPECT_LT(worst, 2e-4);  // a latency off by 0.05 samples gives 0.016
}

INSTANTIATE_TEST_SUITE_P(Factors, CUpDownSamplerRoundTrip,
                         ::testing::Values(RoundTripCase{2, 24, 0.88}, RoundTripCase{4, 24, 0.88},
                                           RoundTripCase{2, 26, 1.0}, RoundTripCase{3, 32, 0.9}));

}  // namespace
