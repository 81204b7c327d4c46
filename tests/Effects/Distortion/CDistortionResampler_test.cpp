#include "Effects/Distortion/CDistortionResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <string>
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

namespace {

// The chain written out plainly: rings indexed modulo their length, every
// kernel summed term by term in order, and the stage run in time order.
class CPlainChain {
public:
    explicit CPlainChain(const SDistortionKernels& i_k) : m_k(i_k) {}

    template <class TStage>
    double LowRate(double i_x, TStage& i_stage)
    {
        m_in.push_back(i_x);
        for (int32_t p = 0; p < 2; ++p) {
            m_short.push_back(Convolve(m_in, m_k.m_up2x71 + p * c_distortionUpTaps, c_distortionUpTaps));
            Quad(i_stage);
            m_decim.push_back(Convolve(m_over, m_k.m_decim64, c_distortionOverTaps));
        }
        return Convolve(m_decim, m_k.m_decim142, c_distortionDecimTaps);
    }

    template <class TStage>
    double HighRate(double i_x, TStage& i_stage)
    {
        m_short.push_back(i_x);
        Quad(i_stage);
        return Convolve(m_over, m_k.m_decim64, c_distortionOverTaps);
    }

private:
    // Kernel tap 0 weighs the oldest of the newest count samples.
    static double Convolve(const std::vector<double>& i_history, const double* i_kernel, int32_t i_count)
    {
        double sum = 0.0;
        const size_t size = i_history.size();
        for (int32_t j = 0; j < i_count; ++j) {
            const size_t back = size_t(i_count - 1 - j);
            sum += (back < size ? i_history[size - 1 - back] : 0.0) * i_kernel[j];
        }
        return sum;
    }

    template <class TStage>
    void Quad(TStage& i_stage)
    {
        for (int32_t q = 0; q < 4; ++q)
            m_over.push_back(i_stage(Convolve(m_short, m_k.m_up4x8 + q * c_distortionShortTaps, c_distortionShortTaps)));
    }

    SDistortionKernels m_k;
    std::vector<double> m_in, m_short, m_over, m_decim;
};

// A stage with memory and a hard nonlinearity, so that the order of its
// calls and every value reaching it matter.
struct SStage {
    double state = 0.0;
    double operator()(double i_u)
    {
        state = 0.9 * state + 0.1 * i_u;
        const double v = 3.0 * i_u - state;
        return v > 0.8 ? 0.8 : (v < -0.8 ? -0.8 : v);
    }
};

struct SSignalCase {
    const char* name;
    bool lowRate;
    double (*sample)(size_t, std::mt19937&);
};

double Noise(size_t, std::mt19937& io_rng) { return std::uniform_real_distribution<double>(-1.0, 1.0)(io_rng); }
double Impulses(size_t i_n, std::mt19937&) { return i_n % 211 == 3 ? 1.0 : (i_n % 307 == 0 ? -1.0 : 0.0); }
double FullScale(size_t i_n, std::mt19937&) { return (i_n / 37) % 2 ? 1.0 : -1.0; }

class DistortionResamplerReference : public ::testing::TestWithParam<SSignalCase> {};

TEST_P(DistortionResamplerReference, MatchesThePlainConvolutions)
{
    const SSignalCase c = GetParam();
    auto chain = std::make_unique<CDistortionResampler>();
    chain->Initialize();
    CPlainChain plain(chain->GetKernels());
    SStage stage, plainStage;
    std::mt19937 rng(5);
    double worst = 0.0;
    for (size_t n = 0; n < 3000; ++n) {
        const double x = c.sample(n, rng);
        const double y = c.lowRate ? chain->LowRateSample(x, stage) : chain->HighRateSample(x, stage);
        const double r = c.lowRate ? plain.LowRate(x, plainStage) : plain.HighRate(x, plainStage);
        worst = std::max(worst, std::fabs(y - r));
    }
    // Outputs are of order 1: equal within rounding.
    EXPECT_LE(worst, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Signals, DistortionResamplerReference,
                         ::testing::Values(SSignalCase{"Noise8x", true, Noise}, SSignalCase{"Impulses8x", true, Impulses},
                                           SSignalCase{"FullScale8x", true, FullScale},
                                           SSignalCase{"Noise4x", false, Noise},
                                           SSignalCase{"Impulses4x", false, Impulses},
                                           SSignalCase{"FullScale4x", false, FullScale}),
                         [](const ::testing::TestParamInfo<SSignalCase>& i_info) { return std::string(i_info.param.name); });

// The run functions the engine uses against the same plain chain, over runs
// of every kind of length: one sample, part of a vector, whole vectors, the
// longest run and ragged ones, with the lines shifting back between them.
TEST(DistortionResamplerRuns, MatchThePlainConvolutionsForEveryRunLength)
{
    for (bool lowRate : {true, false}) {
        SCOPED_TRACE(lowRate ? "8x" : "4x");
        auto chain = std::make_unique<CDistortionResampler>();
        chain->Initialize();
        CPlainChain plain(chain->GetKernels());
        SStage stage, plainStage;
        std::mt19937 rng(11);
        const size_t factor = lowRate ? 8 : 4;
        double worst = 0.0;
        size_t n = 0;
        for (int32_t round = 0; round < 4; ++round) {
            for (int32_t length : {1, 5, 8, 13, CDistortionResampler::c_runFrames, 37, 16, 63}) {
                const size_t count = size_t(length);
                std::vector<double> x(count), u(factor * count), y(count);
                for (double& v : x)
                    v = (n++ / 50) % 3 == 2 ? FullScale(n, rng) : Noise(n, rng);
                if (lowRate)
                    chain->InterpolateLowRate(x.data(), length, u.data());
                else
                    chain->InterpolateHighRate(x.data(), length, u.data());
                for (double& v : u)
                    v = stage(v);
                if (lowRate)
                    chain->DecimateLowRate(u.data(), length, y.data());
                else
                    chain->DecimateHighRate(u.data(), length, y.data());
                for (size_t k = 0; k < x.size(); ++k) {
                    const double r = lowRate ? plain.LowRate(x[k], plainStage) : plain.HighRate(x[k], plainStage);
                    worst = std::max(worst, std::fabs(y[k] - r));
                }
            }
        }
        EXPECT_LE(worst, 1e-12);
    }
}

}  // namespace
