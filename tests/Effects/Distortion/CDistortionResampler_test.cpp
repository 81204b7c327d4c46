#include "Effects/Distortion/CDistortionResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "Common/DSP/DspReference.h"

namespace {

constexpr double c_pi = std::numbers::pi;

// The chain's impulse response at the host rate, with the stage passing its
// input through (and counting its calls).
std::vector<double> ImpulseResponse(bool i_lowRate, size_t i_length, int32_t* o_stageCalls = nullptr)
{
    auto chain = std::make_unique<CDistortionResampler>();
    chain->Initialize();
    int32_t calls = 0;
    auto identity = [&calls](double i_u) {
        ++calls;
        return i_u;
    };
    std::vector<double> h(i_length);
    for (size_t n = 0; n < i_length; ++n) {
        const double x = n == 0 ? 1.0 : 0.0;
        h[n] = i_lowRate ? chain->LowRateSample(x, identity) : chain->HighRateSample(x, identity);
    }
    if (o_stageCalls)
        *o_stageCalls = calls;
    return h;
}

struct SChainCase {
    bool lowRate;
    int32_t factor;
    double latency;
    double fs;
    double fraction;  // true delay minus the latency
};

class DistortionResamplerChain : public testing::TestWithParam<SChainCase> {};

TEST_P(DistortionResamplerChain, RunsTheStageAtTheWorkingRateAndDelaysByTheLatency)
{
    const SChainCase c = GetParam();
    int32_t calls = 0;
    const std::vector<double> h = ImpulseResponse(c.lowRate, 1024, &calls);
    EXPECT_EQ(calls, 1024 * c.factor);

    // The impulse comes out centred just inside the reported latency: the
    // true group delay (phase slope at 1 kHz) is a fraction of a sample
    // below it (76.125 and 11.25 samples), and the largest tap is the
    // sample before.
    size_t peak = 0;
    for (size_t n = 1; n < h.size(); ++n)
        if (std::fabs(h[n]) > std::fabs(h[peak]))
            peak = n;
    EXPECT_EQ(double(peak), c.latency - 1.0);
    const double w = 2.0 * c_pi * 1000.0 / c.fs, dw = 1e-4;
    const double phase1 = std::arg(dspref::Dtft(h.data(), h.size(), w - dw, c.latency));
    const double phase2 = std::arg(dspref::Dtft(h.data(), h.size(), w + dw, c.latency));
    const double beyond = -(phase2 - phase1) / (2.0 * dw);  // delay beyond the latency, in samples
    EXPECT_LE(beyond, 0.0);
    EXPECT_GT(beyond, -1.0);
    EXPECT_NEAR(beyond, c.fraction, 0.01);

    // Flat through the audio band, within 0.1 dB up to 16 kHz, unity at DC
    // within 1 %.
    double dc = 0.0;
    for (double v : h)
        dc += v;
    EXPECT_NEAR(dc, 1.0, 0.01);
    for (double f = 20.0; f <= 16000.0; f *= 1.25) {
        const double gain = std::abs(dspref::Dtft(h.data(), h.size(), 2.0 * c_pi * f / c.fs));
        EXPECT_NEAR(20.0 * std::log10(gain), 20.0 * std::log10(dc), 0.1) << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, DistortionResamplerChain,
                         testing::Values(SChainCase{true, 8, 77.0, 44100.0, -0.875},
                                         SChainCase{false, 4, 12.0, 96000.0, -0.75}));

TEST(DistortionResampler, ClearForgetsThePast)
{
    auto chain = std::make_unique<CDistortionResampler>();
    chain->Initialize();
    auto identity = [](double i_u) { return i_u; };
    for (int32_t n = 0; n < 300; ++n)
        chain->LowRateSample(std::sin(0.1 * n), identity);
    chain->Clear();
    for (int32_t n = 0; n < 300; ++n)
        EXPECT_EQ(chain->LowRateSample(0.0, identity), 0.0);
}

}  // namespace
