#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <complex>
#include <random>
#include <vector>

#include "Common/QPlugIn/QPlugInMath.h"
#include "Effects/SibilanceReducer/CIxOrnelAlgorithm.h"

namespace {

constexpr double c_pi = 3.14159265358979323846;

// An algorithm set up the way the process sets it up, with the mapping's
// values for the given reduction amount in dB.
struct Reducer {
    explicit Reducer(int32_t i_rate, double i_reductionDB = 10.0, bool i_split = false)
    {
        algo.Initialize(1, 1, i_rate, false);
        algo.Reset();
        algo.EnableReference(true);
        algo.SetFlag(false);
        algo.SetReductionAmount(DBToGain(i_reductionDB));
        algo.SetFrequency(8000.0);
        algo.SetListen(false, 0.0);
        algo.SetBandSplit(i_split);
        algo.SetGainSmoothing(DspOnePoleCoefficient(i_split ? 20.0 : 50.0, i_rate));
        algo.SetDryWet(1.0);
        algo.SetResponse(CIxOrnelAlgorithm::e_responseV);
        algo.SetDetectorSpeed(DspOnePoleCoefficient(1000.0 / 45.0, i_rate));
        algo.SetReEss(false);
        algo.SetOutputGain(1.0);
    }

    std::vector<float> Run(const std::vector<float>& i_in)
    {
        std::vector<float> out(i_in.size(), -7.0f);
        float* in[1] = {const_cast<float*>(i_in.data())};
        float* o[1] = {out.data()};
        // Blocks of 512, as a host renders.
        for (size_t start = 0; start < i_in.size(); start += 512) {
            const int32_t n = int32_t(std::min<size_t>(512, i_in.size() - start));
            float* bi[1] = {in[0] + start};
            float* bo[1] = {o[0] + start};
            algo.Process(bi, bo, n, 1);
        }
        return out;
    }

    CIxOrnelAlgorithm algo;
};

std::vector<float> Sine(double i_frequency, double i_amplitude, int32_t i_rate, size_t i_frames)
{
    std::vector<float> x(i_frames);
    for (size_t n = 0; n < i_frames; ++n)
        x[n] = float(i_amplitude * std::sin(2.0 * c_pi * i_frequency * double(n) / i_rate));
    return x;
}

double Rms(const std::vector<float>& i_x, size_t i_from)
{
    double sum = 0.0;
    for (size_t n = i_from; n < i_x.size(); ++n)
        sum += double(i_x[n]) * i_x[n];
    return std::sqrt(sum / double(i_x.size() - i_from));
}

// |sum_k h[k] e^{-j w k}| of a kernel at a frequency.
double KernelResponse(const std::vector<double>& i_kernel, double i_frequency, int32_t i_rate)
{
    std::complex<double> sum = 0.0;
    for (size_t k = 0; k < i_kernel.size(); ++k)
        sum += i_kernel[k] * std::polar(1.0, -2.0 * c_pi * i_frequency * double(k) / i_rate);
    return std::abs(sum);
}

TEST(CIxOrnelAlgorithm, KernelLengthAndLatencyFollowTheRate)
{
    struct Case {
        int32_t rate, len, latency;
    };
    for (const Case c : {Case{44100, 64, 32}, Case{48000, 70, 35}, Case{88200, 128, 64}, Case{96000, 140, 70},
                         Case{176400, 256, 128}, Case{192000, 280, 140}}) {
        EXPECT_EQ(IxOrnelKernelLength(c.rate), c.len) << c.rate;
        CIxOrnelAlgorithm algo;
        algo.Initialize(1, 1, c.rate, false);
        EXPECT_EQ(algo.KernelLength(), c.len) << c.rate;
        EXPECT_EQ(algo.Centre(), c.len / 2 - 1) << c.rate;
        EXPECT_EQ(algo.GetLatency(), c.latency) << c.rate;
    }
}

// Bypassed, the output is the input delayed by half the kernel, clipped: a
// unit impulse comes out len / 2 samples later at exactly 1, and an impulse
// of 2 enters the ring as 1. No Reset runs first: the ring starts cleared.
TEST(CIxOrnelAlgorithm, BypassDelaysAnImpulseByHalfTheKernel)
{
    for (const int32_t rate : {44100, 48000, 96000}) {
        for (const float height : {1.0f, 2.0f}) {
            CIxOrnelAlgorithm algo;
            algo.Initialize(1, 1, rate, false);
            algo.SetFrequency(8000.0);
            algo.SetBandSplit(true);
            algo.SetReductionAmount(100.0);
            algo.SetFlag(true);
            EXPECT_TRUE(std::all_of(algo.SplitKernel().begin(), algo.SplitKernel().end(),
                                    [](double t) { return t == 0.0; }));
            std::vector<float> x(400, 0.0f);
            x[10] = height;
            std::vector<float> y(x.size());
            float* in[1] = {x.data()};
            float* out[1] = {y.data()};
            algo.Process(in, out, int32_t(x.size()), 1);
            const size_t delay = size_t(algo.KernelLength() / 2);
            for (size_t n = 0; n < y.size(); ++n)
                EXPECT_EQ(y[n], n == 10 + delay ? 1.0f : 0.0f) << rate << " " << n;
        }
    }
}

// Bypass zeroes the split kernel; leaving it designs the kernel again.
TEST(CIxOrnelAlgorithm, BypassOffRedesignsTheSplitKernel)
{
    Reducer r(48000, 10.0, true);
    const std::vector<double> designed = r.algo.SplitKernel();
    EXPECT_NEAR(KernelResponse(designed, 0.0, 48000), 1.0, 0.02);
    r.algo.SetFlag(true);
    EXPECT_EQ(KernelResponse(r.algo.SplitKernel(), 0.0, 48000), 0.0);
    r.algo.SetFlag(false);
    EXPECT_EQ(r.algo.SplitKernel(), designed);
    r.algo.SetBandSplit(false);
    EXPECT_EQ(KernelResponse(r.algo.SplitKernel(), 0.0, 48000), 0.0);
}

// With the smallest reduction and nothing above the detector's band, the law
// stays at unity and the output is the input delayed by len / 2, exactly.
TEST(CIxOrnelAlgorithm, MinimumReductionWithoutHighBandIsAPureDelay)
{
    for (const int32_t rate : {44100, 96000}) {
        Reducer r(rate, 10.0);
        const std::vector<float> x = Sine(220.0, 0.7, rate, 8192);
        const std::vector<float> y = r.Run(x);
        const size_t delay = size_t(r.algo.KernelLength() / 2);
        for (size_t n = 0; n < y.size(); ++n)
            ASSERT_EQ(y[n], n < delay ? 0.0f : x[n - delay]) << rate << " " << n;
    }
}

// The law's figures: unity up to its knee, then the listed reductions.
TEST(CIxOrnelAlgorithm, ReductionLawMatchesItsTable)
{
    CIxOrnelAlgorithm algo;
    EXPECT_NEAR(algo.Normaliser(), 1.02944, 1e-5);
    for (const double s : {0.0, 0.01, 0.03, 0.03625})
        EXPECT_EQ(algo.LawGain(s), 1.0) << s;
    struct Case {
        double ratio, dB;
    };
    for (const Case c : {Case{0.05, -0.31}, Case{0.1, -2.32}, Case{0.2, -7.04}, Case{0.3, -10.52}, Case{0.5, -14.75},
                         Case{1.0, -19.94}})
        EXPECT_NEAR(20.0 * std::log10(algo.LawGain(c.ratio)), c.dB, 0.006) << c.ratio;
}

// The kernels are zero-phase about tap len / 2 - 1 and have the shapes
// their prototypes give: the detector a high-pass, the split a low-pass of
// unit gain, the weighting a 4.2 kHz presence lift on 24-bit taps.
TEST(CIxOrnelAlgorithm, KernelsHaveTheirPrototypesShapes)
{
    for (const int32_t rate : {44100, 96000}) {
        Reducer r(rate, 10.0, true);
        const int32_t c = r.algo.Centre();
        const double tolerance = rate < 50000 ? 2e-4 : 1e-12;  // the decimated design is nearly symmetric
        for (const auto* kernel : {&r.algo.DetectorKernel(), &r.algo.SplitKernel(), &r.algo.ReferenceKernel()})
            for (int32_t k = 1; k <= c; ++k)
                EXPECT_NEAR((*kernel)[size_t(c - k)], (*kernel)[size_t(c + k)], tolerance) << rate << " " << k;

        const double a = 0.723 * std::pow(7.2, 0.125) * DBToGain(-3.5);
        EXPECT_LT(KernelResponse(r.algo.DetectorKernel(), 200.0, rate), 1e-3 * a);
        EXPECT_NEAR(KernelResponse(r.algo.DetectorKernel(), 16000.0, rate), a, 0.05 * a);
        EXPECT_NEAR(KernelResponse(r.algo.SplitKernel(), 200.0, rate), 1.0, 0.01);
        EXPECT_LT(KernelResponse(r.algo.SplitKernel(), 20000.0, rate), 0.1);

        const double level = DBToGain(-6.5);
        EXPECT_NEAR(KernelResponse(r.algo.ReferenceKernel(), 100.0, rate), level, 0.02 * level);
        EXPECT_GT(KernelResponse(r.algo.ReferenceKernel(), 4200.0, rate), 1.6 * level);  // +3 dB, squared
        for (const double tap : r.algo.ReferenceKernel())
            EXPECT_EQ(std::fmod(tap * 16777216.0, 1.0), 0.0);
    }
}

// Designing the kernels writes no diagnostics.
TEST(CIxOrnelAlgorithm, DesignIsSilent)
{
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    Reducer r(44100, 40.0, true);
    r.algo.SetFrequency(5000.0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(CIxOrnelAlgorithm, ReferenceFloorIsHeldAt24BitResolution)
{
    CIxOrnelAlgorithm algo;
    algo.Initialize(1, 1, 44100, false);
    EXPECT_EQ(algo.Floor(), 33554.0 / 8388608.0);
    EXPECT_EQ(algo.FloorScaled(), 33550.0 / 8388608.0);
    EXPECT_EQ(algo.AmountScale(), 52435725.0 / 8388608.0);
}

// A high tone is reduced, more with more reduction; a low tone is not; with
// the band split on a mix keeps its low part whole.
TEST(CIxOrnelAlgorithm, ReducesTheHighBandOnly)
{
    const int32_t rate = 48000;
    const double low = Rms(Sine(300.0, 0.5, rate, 24000), 12000);
    const double high = Rms(Sine(9000.0, 0.5, rate, 24000), 12000);
    double previous = 0.0;
    for (const double dB : {10.0, 25.0, 40.0}) {
        Reducer r(rate, dB);
        const double reduction = -20.0 * std::log10(Rms(r.Run(Sine(9000.0, 0.5, rate, 24000)), 12000) / high);
        EXPECT_GT(reduction, previous + 0.5) << dB;
        previous = reduction;
        std::printf("9 kHz tone at %.0f dB reduction: %.2f dB quieter\n", dB, reduction);
        Reducer lowPass(rate, dB);
        EXPECT_NEAR(Rms(lowPass.Run(Sine(300.0, 0.5, rate, 24000)), 12000), low, 1e-6) << dB;
    }
    EXPECT_GT(previous, 6.0);

    // A mix of 300 Hz and 9 kHz at full reduction: split on keeps more of it
    // (the low part passes at unity), split off lowers the whole.
    std::vector<float> mix = Sine(300.0, 0.4, rate, 24000);
    const std::vector<float> hi = Sine(9000.0, 0.4, rate, 24000);
    for (size_t n = 0; n < mix.size(); ++n)
        mix[n] += hi[n];
    Reducer whole(rate, 40.0, false);
    Reducer split(rate, 40.0, true);
    const double wholeRms = Rms(whole.Run(mix), 12000);
    const double splitRms = Rms(split.Run(mix), 12000);
    EXPECT_GT(splitRms, wholeRms * 1.2);
    EXPECT_GT(splitRms, low * 0.4 / 0.5);  // at least the low tone's level
}

// The listen modes: the inverted listen outputs what the reduction removes
// (0.008 of the delayed input while nothing is removed, whatever the output
// gain); the filtered listen outputs the detector band, and with bypass on
// the delayed input.
TEST(CIxOrnelAlgorithm, ListenModes)
{
    const int32_t rate = 44100;
    const std::vector<float> x = Sine(220.0, 0.5, rate, 4096);
    {
        Reducer r(rate);
        r.algo.SetListen(false, 1.0);
        r.algo.SetOutputGain(3.0);
        EXPECT_EQ(r.algo.EffectiveOutputGain(), 1.0);
        const std::vector<float> y = r.Run(x);
        const size_t d = 32;
        for (size_t n = d; n < y.size(); ++n)
            ASSERT_NEAR(y[n], 0.008 * x[n - d], 1e-7) << n;
    }
    {
        Reducer r(rate);
        r.algo.SetListen(true, 0.0);
        EXPECT_LT(Rms(r.Run(x), 2048), 1e-3 * 0.5);  // nothing of a low tone in the band
        Reducer h(rate);
        h.algo.SetListen(true, 0.0);
        const double a = KernelResponse(h.algo.DetectorKernel(), 12000.0, rate);
        EXPECT_NEAR(Rms(h.Run(Sine(12000.0, 0.5, rate, 4096)), 2048), a * 0.5 / std::sqrt(2.0), 0.01 * a);
        h.algo.SetFlag(true);
        const std::vector<float> y = h.Run(x);
        for (size_t n = 32; n < y.size(); ++n)
            ASSERT_EQ(y[n], x[n - 32]) << n;
    }
}

TEST(CIxOrnelAlgorithm, ReEssInvertsTheLawForTheBand)
{
    Reducer r(44100);
    r.algo.SetReEss(true);
    EXPECT_EQ(r.algo.GainScale(), -0.75);
    EXPECT_EQ(r.algo.GainOffset(), 1.0);
    // Nothing detected: the band sits at a quarter.
    const std::vector<float> x = Sine(220.0, 0.5, 44100, 4096);
    const std::vector<float> y = r.Run(x);
    for (size_t n = 32; n < y.size(); ++n)
        ASSERT_NEAR(y[n], 0.25 * x[n - 32], 1e-7) << n;
    r.algo.SetFlag(true);
    EXPECT_EQ(r.algo.GainScale(), 0.0);
    EXPECT_EQ(r.algo.GainOffset(), 1.0);
}

TEST(CIxOrnelAlgorithm, ResponseTypesAndOtherValuesAsD)
{
    const int32_t rate = 48000;
    struct Case {
        int32_t type;
        double rise, fall;
    };
    for (const Case c : {Case{0, 1000.0 / 140.0, 1000.0 / 129.0}, Case{1, 40.0, 1000.0 / 280.0},
                         Case{2, 1000.0 / 798.0, 1000.0 / 642.0}, Case{5, 1000.0 / 798.0, 1000.0 / 642.0}}) {
        CIxOrnelAlgorithm algo;
        algo.Initialize(1, 1, rate, false);
        algo.SetResponse(c.type);
        EXPECT_EQ(algo.RiseCoefficient(), DspOnePoleCoefficient(c.rise, rate)) << c.type;
        EXPECT_EQ(algo.FallCoefficient(), DspOnePoleCoefficient(c.fall, rate)) << c.type;
    }
}

// Without inputs (the DSP-card process's set-up) the kernels exist and a
// Process call reads silence; a non-finite sample never reaches the state.
TEST(CIxOrnelAlgorithm, ZeroInputsAndNonFiniteSamplesAreSafe)
{
    CIxOrnelAlgorithm card;
    card.Initialize(0, 0, 44100, false);
    EXPECT_TRUE(card.HasKernels());
    std::vector<float> y(64, 5.0f);
    float* out[1] = {y.data()};
    card.Process(nullptr, out, 64, 1);
    for (const float v : y)
        EXPECT_EQ(v, 0.0f);

    Reducer r(44100);
    std::vector<float> x(256, 0.0f);
    x[0] = std::nanf("");
    x[1] = INFINITY;
    x[2] = -INFINITY;
    const std::vector<float> z = r.Run(x);
    for (const float v : z)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(z[33], 1.0f);
    EXPECT_EQ(z[34], -1.0f);
}

// The gain meter takes each block's smallest gain (it reads "no reduction"
// before any block), the output meter the largest clipped level.
TEST(CIxOrnelAlgorithm, MetersTakeTheSmallestGainAndLargestOutput)
{
    Reducer r(48000, 40.0);
    EXPECT_EQ(r.algo.GetMeter(0), 1.0f);
    r.Run(Sine(9000.0, 0.5, 48000, 8192));
    EXPECT_LT(r.algo.GetMeter(0), 0.5f);
    EXPECT_LT(r.algo.GetMeter(1), 0.5f);
    // A loud low tone: clipped to full scale at the input, unreduced.
    Reducer loud(48000, 10.0);
    loud.Run(Sine(220.0, 1.5, 48000, 8192));
    EXPECT_EQ(loud.algo.GetMeter(0), 1.0f);
    EXPECT_EQ(loud.algo.GetMeter(1), 1.0f);
}

// The engine's arithmetic one sample at a time, written out plainly: each
// kernel a sum over its window in eight lanes (lane j takes the terms j,
// j + 8, .. below the last multiple of eight, in order), the lanes pairwise
// and then the remaining terms in order; the 24-bit root by its halving
// search. The engine runs in chunks, with the chains split from the rest and
// several windows and kernels at once; every sample must still come out to
// the bit.
class ReducerModel {
public:
    explicit ReducerModel(const CIxOrnelAlgorithm& i_algo)
        : m_algo(i_algo), m_window(size_t(i_algo.KernelLength()), 0.0)
    {
    }

    float Step(float i_in)
    {
        m_window.erase(m_window.begin());
        m_window.push_back(std::min(1.0, std::max(-1.0, double(i_in))));
        const double a = Dot(m_algo.DetectorKernel());
        const double r = Dot(m_algo.ReferenceKernel());
        const double l = m_algo.IsSplitOn() ? Dot(m_algo.SplitKernel()) : 0.0;
        const double dry = m_window[size_t(m_algo.Centre())];

        const double e = r * r - m_referenceEnv;
        m_referenceEnv += e * (e > 0.0 ? m_algo.RiseCoefficient() : m_algo.FallCoefficient());
        const double q = m_algo.FloorScaled() / (Root(std::min(1.0, 3.0 * m_referenceEnv)) + m_algo.Floor());
        m_detectorEnv += (a * a - m_detectorEnv) * m_algo.DetectorCoefficient();
        const double v = std::min(1.0, Root(4.0 * m_detectorEnv) * (q * m_algo.Amount()));
        m_smoothed += (v - m_smoothed) * m_algo.Smoothing();
        const double g = m_algo.LawGain(m_smoothed) * m_algo.GainScale() + m_algo.GainOffset();
        double y = (g * (dry - l) + l - dry * m_algo.InvertFactor()) * m_algo.EffectiveOutputGain();
        y = std::min(1.0, std::max(-1.0, y));
        return float(y * (1.0 - m_algo.ListenMix()) + a * m_algo.ListenMix());
    }

private:
    double Dot(const std::vector<double>& i_kernel) const
    {
        const size_t whole = i_kernel.size() / 8 * 8;
        double lane[8] = {};
        for (size_t k = 0; k < whole; ++k)
            lane[k % 8] += m_window[k] * i_kernel[k];
        double tail = 0.0;
        for (size_t k = whole; k < i_kernel.size(); ++k)
            tail += m_window[k] * i_kernel[k];
        return (((lane[0] + lane[4]) + (lane[2] + lane[6])) + ((lane[1] + lane[5]) + (lane[3] + lane[7]))) + tail;
    }

    // 23 halving steps from 2^23 toward the root of trunc(x 2^48), in steps
    // of 2^-24; arguments held to 0 .. 1.
    static double Root(double i_x)
    {
        const double x = std::min(1.0, std::max(0.0, i_x));
        const int64_t t = int64_t(std::trunc(x * 281474976710656.0));
        int64_t root = int64_t(1) << 23, step = int64_t(1) << 23;
        for (int i = 0; i < 23; ++i) {
            step /= 2;
            const int64_t d = root * root - t;
            root += d > 0 ? -step : (d < 0 ? step : 0);
        }
        return double(root) / 16777216.0;
    }

    const CIxOrnelAlgorithm& m_algo;
    std::vector<double> m_window;
    double m_referenceEnv = 0.0;
    double m_detectorEnv = 0.0;
    double m_smoothed = 0.0;
};

TEST(CIxOrnelAlgorithm, EverySampleIsThePlainArithmeticsToTheBit)
{
    struct Case {
        int32_t rate;
        double reductionDB;
        bool split, listen, reEss;
        double wet, listenLevel, output;
    };
    // The last four at unity output gain, no split and no listening: gains
    // within +-1 (wet, dry, ReEss) and a wet beyond the control's range,
    // whose gains reach 1.5, so that the output clip is what holds them.
    const Case cases[] = {
        {44100, 20.0, false, false, false, 1.0, 0.0, 1.5}, {48000, 26.0, false, false, false, 1.0, 0.0, 1.5},
        {48000, 12.0, true, false, true, 0.6, 0.0, 1.5},   {96000, 20.0, true, true, false, 1.0, 0.5, 1.5},
        {192000, 30.0, false, true, true, 0.3, 1.0, 1.5},  {48000, 40.0, true, false, false, 1.0, 0.0, 1.5},
        {48000, 20.0, false, false, false, 1.0, 0.0, 1.0}, {44100, 30.0, false, false, false, 0.3, 0.0, 1.0},
        {96000, 20.0, false, false, true, 0.7, 0.0, 1.0},  {48000, 30.0, false, false, false, -0.5, 0.0, 1.0},
    };
    // Noise in bursts, loud ones past full scale, so that both envelopes
    // rise and fall and the gain moves through the whole law.
    std::mt19937 rng(29);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> x(9000);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = noise(rng) * ((n / 700) % 3 == 1 ? 0.9f : 0.02f);
    for (const Case& c : cases)
        for (const int32_t block : {1, 7, 512, 4096}) {
            Reducer r(c.rate, c.reductionDB, c.split);
            r.algo.SetReEss(c.reEss);
            r.algo.SetDryWet(c.wet);
            r.algo.SetListen(c.listen, c.listenLevel);
            r.algo.SetOutputGain(c.output);
            ReducerModel model(r.algo);
            std::vector<float> y(x.size());
            for (size_t start = 0; start < x.size(); start += size_t(block)) {
                const int32_t n = int32_t(std::min(size_t(block), x.size() - start));
                float* in[1] = {x.data() + start};
                float* out[1] = {y.data() + start};
                r.algo.Process(in, out, n, 1);
            }
            int32_t mismatches = 0;
            for (size_t n = 0; n < x.size(); ++n) {
                const float expected = model.Step(x[n]);
                if (y[n] != expected && ++mismatches <= 3)
                    ADD_FAILURE() << c.rate << " Hz, block " << block << ", split " << c.split << ", listen "
                                  << c.listen << ", sample " << n << ": " << y[n] << " != " << expected;
            }
            EXPECT_EQ(mismatches, 0) << c.rate << " Hz, block " << block;
        }
}

} // namespace
