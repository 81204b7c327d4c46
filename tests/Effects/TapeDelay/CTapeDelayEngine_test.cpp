#include "Effects/TapeDelay/CTapeDelayEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <tuple>
#include <limits>
#include <vector>

namespace {

constexpr int32_t c_rate = 44100;
constexpr double c_pi = 3.14159265358979323846;

// A near-linear tape: no comb, tone, DC blocker, compressor excess, wow,
// flutter or hiss; the saturation reduced to its low band at a small drive
// (cubic(x) = 1.5 x within 1e-4), with the record gain chosen so that the
// loop from the record ring back to the tape read has a gain of 1 at low
// frequencies. Modern mode puts head gain 0.5 and low-clip gain 0.15 at
// every delay.
constexpr double c_drive = 0.01;
constexpr double c_loopWithoutRecordGain = 0.5 /*head*/ * 0.625 /*AM stage*/ * 1.5 * c_drive /*cubic*/ *
                                           1.0 /*SVF DC gain Q*/ * 0.15 /*low clip*/ * 0.5 * 0.93 /*kernel scale*/;

void ConfigureLinear(CTapeDelayEngine& io_engine, double i_delay, double i_feedback)
{
    ASSERT_TRUE(io_engine.Initialize(c_rate));
    io_engine.SetHeadComb(0.0, 2, 0);
    io_engine.SetToneLowPass(1.0);
    io_engine.SetDCBlocker(1.0);
    io_engine.SetCompressor(1.0, 1.0);
    io_engine.SetCompressorDrive(1.0);
    io_engine.SetWowAmDepth(0.0);
    io_engine.SetWowFlutter(0.0, 0.0, 210.0);
    io_engine.SetHiss(0.0, 0.0);
    io_engine.SetTapeBits(24);
    // SVF corner 12 kHz at the 3x rate, Q 1.
    const double k = 2.0 * std::sin(c_pi * 12000.0 / (3.0 * c_rate));
    io_engine.SetSaturationFilter(k, 1.0, -k);
    io_engine.SetLowClip(c_drive, 0.0, 1.0);
    io_engine.SetBandClip(0.0, 0.0, 0.0);
    io_engine.SetHighClip(0.0, 0.0, 0.0);
    io_engine.SetRecordGain(1.0 / c_loopWithoutRecordGain);
    io_engine.SetInputGain(1.0);
    io_engine.SetOutputGain(1.0);
    io_engine.SetBlend(1.0, 0.0);
    io_engine.SetFeedback(1.0, i_feedback);
    io_engine.SetDelayGlide(0.001);
    io_engine.SetDelaySamples(i_delay);
    io_engine.Reset();
}

std::vector<float> RunEngine(CTapeDelayEngine& io_engine, std::vector<float> i_input, int32_t i_block = 256)
{
    std::vector<float> out(i_input.size());
    for (size_t n = 0; n < i_input.size(); n += size_t(i_block)) {
        const int32_t frames = int32_t(std::min(size_t(i_block), i_input.size() - n));
        const float* in[1] = {i_input.data() + n};
        float* o[1] = {out.data() + n};
        io_engine.Process(in, o, frames);
    }
    return out;
}

// First moment over the window: the group delay at DC of a linear response.
double Centroid(const std::vector<float>& i_x, size_t i_from, size_t i_to)
{
    double sum = 0.0, moment = 0.0;
    for (size_t n = i_from; n < i_to; ++n) {
        sum += i_x[n];
        moment += double(n) * i_x[n];
    }
    return moment / sum;
}

std::complex<double> Dft(const std::vector<float>& i_x, size_t i_from, size_t i_to, double i_frequency)
{
    std::complex<double> acc;
    for (size_t n = i_from; n < i_to; ++n)
        acc += double(i_x[n]) * std::polar(1.0, -2.0 * c_pi * i_frequency * double(n - i_from) / c_rate);
    return acc;
}

}  // namespace

TEST(TapeDelayDesign, SizesFollowTheRateClass)
{
    EXPECT_EQ(TapeDelayRecordRingLength(44100), 30);
    EXPECT_EQ(TapeDelayRecordRingLength(51001), 42);
    EXPECT_EQ(TapeDelayRecordRingLength(192000), 50);
    EXPECT_EQ(TapeDelayRecordRingLength(204001), 0);
    EXPECT_EQ(TapeDelayOversampling(48000), 3);
    EXPECT_EQ(TapeDelayOversampling(96000), 2);
    EXPECT_EQ(TapeDelayOversampling(176400), 1);
    EXPECT_EQ(TapeDelayLineLength(48000), 96033);
    CTapeDelayEngine engine;
    EXPECT_FALSE(engine.Initialize(0));
    EXPECT_FALSE(engine.Initialize(204001));
    std::vector<float> in(64, 0.5f), out(64, 1.0f);
    const float* i[1] = {in.data()};
    float* o[1] = {out.data()};
    engine.Process(i, o, 64);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

TEST(TapeDelayDesign, InterpolationKernelsSumToTheScaleAndShiftByTheirPhase)
{
    std::vector<double> table(c_tapeDelayTableSize);
    EXPECT_EQ(TapeDelayBuildInterpolationTable(table.data()), 15390);
    for (int32_t p : {0, 128, 256, 511, 512}) {
        double sum = 0.0, moment = 0.0;
        for (int32_t k = 0; k < c_tapeDelayTaps; ++k) {
            sum += table[size_t(p * 30 + k)];
            moment += double(k) * table[size_t(p * 30 + k)];
        }
        EXPECT_NEAR(sum, 0.93, 1e-12);
        // The kernel centre lies at tap 14 plus the phase fraction.
        EXPECT_NEAR(moment / sum, 14.0 + p / 512.0, 0.01) << p;
    }
}

TEST(TapeDelayDesign, HeadTablesByMode)
{
    double period[12], gain[12], clip[12];
    TapeDelayBuildHeadTables(period, gain, clip, 48000, 0, 0);
    EXPECT_NEAR(period[0], 48000.0 / 7200.0, 1e-12);
    EXPECT_NEAR(gain[0], std::pow(10.0, (-17.1 + 12.7) / 20.0), 1e-12);
    EXPECT_NEAR(gain[11], 1.0, 1e-12);
    EXPECT_NEAR(clip[4], 1.0 / (0.6 * (std::cos(3700.0 * c_pi / 5300.0) + 1.0)), 1e-12);
    EXPECT_NEAR(clip[10], 0.8 / (0.6 * (std::cos(3700.0 * c_pi / 13000.0) + 1.0)), 1e-12);
    TapeDelayBuildHeadTables(period, gain, clip, 48000, 1, 1);  // Retro, Dark: Normal row + 0.5 dB
    EXPECT_NEAR(gain[3], std::pow(10.0, (-17.1 + 10.6) / 20.0) / std::pow(10.0, (26.5 - 22.5) / 20.0), 1e-12);
    TapeDelayBuildHeadTables(period, gain, clip, 48000, 2, 2);
    for (int32_t j = 0; j < 12; ++j) {
        EXPECT_EQ(gain[j], 0.5);
        EXPECT_EQ(clip[j], 0.15);
    }
}

TEST(TapeDelayDesign, FlutterFiltersHaveTheirTextbookResponse)
{
    // |H| at the corner of an RBJ high-pass and low-pass is Q.
    for (const auto& [q, f, qValue] : {std::tuple{TapeDelayFlutterHighPass(210.0, 44100.0f), 52.5, 1.0},
                                       std::tuple{TapeDelayFlutterLowPass(210.0, 44100.0f), 210.0, 10.0}}) {
        const std::complex<double> z1 = std::polar(1.0, -2.0 * c_pi * f / 44100.0);
        const std::complex<double> h =
            (q.m_b0 + q.m_b1 * z1 + q.m_b2 * z1 * z1) / (1.0 + q.m_a1 * z1 + q.m_a2 * z1 * z1);
        EXPECT_NEAR(std::abs(h), qValue, 1e-3 * qValue);
    }
    EXPECT_NEAR(TapeDelayDCBlockerPole(44100, false), std::exp(-100.0 * c_pi / 44100.0), 1e-15);
    EXPECT_NEAR(TapeDelayDCBlockerPole(44100, true), std::exp(-60.0 * c_pi / 44100.0), 1e-15);
}

TEST(TapeDelayEngine, EchoLagFollowsTheDelayIncludingFractions)
{
    // A linear path shifts its response's first moment by exactly the extra
    // delay. The remainder is the pipeline's own latency plus the playback
    // head's tap into the record ring, which sits the whole comb period
    // (integer part) earlier, and that period follows the tape position.
    double period[12], gain[12], clip[12];
    TapeDelayBuildHeadTables(period, gain, clip, c_rate, 2, 0);
    const double L = TapeDelayLineLength(c_rate);
    std::vector<double> latency;
    for (double delay : {1000.0, 1000.25, 1000.5, 7001.75, 30000.0}) {
        CTapeDelayEngine engine;
        ConfigureLinear(engine, delay, 0.0);
        std::vector<float> in(size_t(delay) + 400, 0.0f);
        in[100] = 0.5f;
        const std::vector<float> out = RunEngine(engine, in);
        const double lag = Centroid(out, 100, out.size()) - 100.0;
        const double u = (L - delay) * 44100.0 / c_rate / 8192.0;
        const int32_t j = int32_t(u);
        const double P = period[j] + (period[j + 1] - period[j]) * (u - j);
        latency.push_back(lag - delay - std::trunc(P));
    }
    for (double l : latency)
        EXPECT_NEAR(l, latency[0], 0.02);
    std::printf("tape delay pipeline latency: %.4f samples plus the head period\n", latency[0]);
}

TEST(TapeDelayEngine, EachRepeatFallsByTheFeedback)
{
    const int32_t delay = 3000;
    for (double fb : {0.3, 0.6, 0.9}) {
        CTapeDelayEngine engine;
        ConfigureLinear(engine, delay, fb);
        // A 200 Hz burst of 1000 samples; each repeat lies one delay
        // (plus the fixed latency) after the last.
        std::vector<float> in(size_t(5 * delay), 0.0f);
        double inputEnergy = 0.0;
        for (int32_t n = 0; n < 1000; ++n) {
            in[size_t(n)] = float(0.3 * std::sin(2.0 * c_pi * 200.0 * n / c_rate));
            inputEnergy += double(in[size_t(n)]) * in[size_t(n)];
        }
        const std::vector<float> out = RunEngine(engine, in);
        double energy[4] = {};
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t n = r * delay + delay / 2; n < (r + 1) * delay + delay / 2; ++n)
                energy[r] += double(out[size_t(n)]) * out[size_t(n)];
        // Repeat 1 carries the input at unit loop gain.
        EXPECT_NEAR(std::sqrt(energy[0] / inputEnergy), 1.0, 0.02);
        for (int32_t r = 1; r < 4; ++r)
            EXPECT_NEAR(std::sqrt(energy[r] / energy[r - 1]), fb, 0.02 * fb) << fb << " repeat " << r;
    }
}

TEST(TapeDelayEngine, ToneFilterShapesTheEchoAsItsOnePole)
{
    // Same linear tape with and without the tone low-pass: the ratio of the
    // two echoes' spectra is the one-pole's H(z) = c / (1 - (1 - c) z^-1).
    const double c = 0.45;
    CTapeDelayEngine flat, toned;
    ConfigureLinear(flat, 2000.0, 0.0);
    ConfigureLinear(toned, 2000.0, 0.0);
    toned.SetToneLowPass(c);
    std::vector<float> in(4096, 0.0f);
    in[10] = 0.5f;
    const std::vector<float> a = RunEngine(flat, in);
    const std::vector<float> b = RunEngine(toned, in);
    for (double f : {200.0, 1000.0, 3000.0, 6000.0, 9000.0}) {
        const std::complex<double> ratio = Dft(b, 1500, 4096, f) / Dft(a, 1500, 4096, f);
        const std::complex<double> expected = c / (1.0 - (1.0 - c) * std::polar(1.0, -2.0 * c_pi * f / c_rate));
        EXPECT_NEAR(std::abs(ratio), std::abs(expected), 0.01 * std::abs(expected)) << f;
        EXPECT_NEAR(std::arg(ratio), std::arg(expected), 0.01) << f;
    }
}

TEST(TapeDelayEngine, SilenceStaysSilentAndTailsCarryNoDenormals)
{
    CTapeDelayEngine engine;
    ConfigureLinear(engine, 500.0, 0.9);
    std::vector<float> silent = RunEngine(engine, std::vector<float>(20000, 0.0f));
    for (float v : silent)
        ASSERT_EQ(v, 0.0f);

    // An impulse into a long feedback tail, run until it dies away.
    std::vector<float> in(400000, 0.0f);
    in[0] = 1.0f;
    const std::vector<float> out = RunEngine(engine, in);
    for (float v : out)
        ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
    EXPECT_NE(out[520], 0.0f);
}

TEST(TapeDelayEngine, ASettledRecordPathRecordsNothingOfTheSaturationsBiases)
{
    // The whole chain at work but the hiss: head comb, tone, DC blockers,
    // compressor, wow and flutter, the three soft clips with their biases
    // (those of Vintage, and larger ones), a 24-bit tape.
    struct {
        int32_t rate;
        double b1, b2, o3, delay;  // delay in seconds
    } const cases[] = {{44100, 0.00448155, 0.0853942, 0.254647, 0.3}, {44100, 0.05, -0.02, 0.01, 1.2},
                       {96000, 0.00448155, 0.0853942, 0.1273235, 0.05}, {192000, 0.05, 0.02, -0.2, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, delay " << c.delay << " s");
        auto configure = [&](CTapeDelayEngine& io_engine) {
            ASSERT_TRUE(io_engine.Initialize(c.rate));
            io_engine.SetHeadComb(0.72, 0, 0);
            io_engine.SetToneLowPass(0.5);
            io_engine.SetDCBlocker(std::exp(-100.0 * c_pi / c.rate));
            io_engine.SetCompressor(0.65, 1.0 / 0.9);
            io_engine.SetCompressorDrive(4.3);
            io_engine.SetWowAmDepth(0.03);
            io_engine.SetWowFlutter(20.0 * c.rate / 44100.0, 4.44 * c.rate / 44100.0, 210.0);
            io_engine.SetHiss(0.5, 0.0);
            io_engine.SetTapeBits(24);
            const double k = 2.0 * std::sin(c_pi * 364.6 / (c.rate * io_engine.GetOversampling()));
            io_engine.SetSaturationFilter(k, 1.0 / 3.0, -k * 3.0);
            io_engine.SetLowClip(0.4, c.b1, 0.71);
            io_engine.SetBandClip(0.68, c.b2, 1.0);
            io_engine.SetHighClip(-2.0, c.o3, 0.0019);
            io_engine.SetRecordGain(3.915);
            io_engine.SetInputGain(1.0);
            io_engine.SetOutputGain(1.0);
            io_engine.SetBlend(1.0, 0.0025);
            io_engine.SetFeedback(1.0, 0.6);
            io_engine.SetDelaySamples(c.delay * c.rate);
            io_engine.Reset();
        };
        const size_t span = size_t((c.delay + 0.3) * c.rate);
        auto peakOf = [](const std::vector<float>& i_out) {
            float peak = 0.0f;
            for (float v : i_out)
                peak = std::max(peak, std::fabs(v));
            return peak;
        };
        // Unsettled, the biases' constant steps through the DC blocker onto
        // the tape and comes back at the delay.
        CTapeDelayEngine unsettled;
        configure(unsettled);
        ASSERT_GT(peakOf(RunEngine(unsettled, std::vector<float>(span, 0.0f))), 1e-3f);

        CTapeDelayEngine engine;
        configure(engine);
        engine.SettleRecordPath();
        EXPECT_LT(peakOf(RunEngine(engine, std::vector<float>(span, 0.0f), 333)), 1e-5f);
        // A reset at the next playback start leaves the DC blockers where
        // the silence holds them.
        engine.Reset();
        EXPECT_LT(peakOf(RunEngine(engine, std::vector<float>(span, 0.0f), 64)), 1e-5f);
    }
}

TEST(TapeDelayEngine, NotANumberEntersAsSilence)
{
    CTapeDelayEngine clean, dirty;
    ConfigureLinear(clean, 800.0, 0.5);
    ConfigureLinear(dirty, 800.0, 0.5);
    std::vector<float> a(6000, 0.0f);
    for (int32_t n = 0; n < 2000; ++n)
        a[size_t(n)] = float(0.4 * std::sin(2.0 * c_pi * 440.0 * n / c_rate));
    std::vector<float> b = a;
    for (int32_t n = 300; n < 340; ++n) {
        a[size_t(n)] = 0.0f;
        b[size_t(n)] = n % 2 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
    }
    // Infinity is clamped like any large value, so only the NaN samples are
    // the same as silence; compare against that.
    for (int32_t n = 300; n < 340; n += 2)
        a[size_t(n)] = 0.99999988f;
    for (int32_t n = 301; n < 340; n += 2)
        a[size_t(n)] = 0.0f;
    const std::vector<float> oa = RunEngine(clean, a);
    const std::vector<float> ob = RunEngine(dirty, b);
    for (size_t n = 0; n < oa.size(); ++n) {
        ASSERT_TRUE(std::isfinite(ob[n])) << n;
        ASSERT_FLOAT_EQ(oa[n], ob[n]) << n;
    }
}

TEST(TapeDelayEngine, OutputAndMetersStayInRange)
{
    CTapeDelayEngine engine;
    ConfigureLinear(engine, 500.0, 0.0);
    engine.SetBlend(1.0, 1.0);
    engine.SetOutputGain(4.0);
    engine.Reset();
    std::vector<float> in(2048, 8.0f);
    int32_t meters[2] = {-1, -1};
    engine.GetMeters(meters);
    EXPECT_EQ(meters[0], 0);
    const std::vector<float> out = RunEngine(engine, in);
    for (float v : out)
        ASSERT_LE(v, 0.99999988f);
    engine.GetMeters(meters);  // peaks of the block after the first request
    EXPECT_EQ(meters[0], int32_t(0.99999988079071044921875 * 2147483632.0));
    EXPECT_EQ(meters[1], int32_t(0.99999988079071044921875 * 2147483632.0));
}

TEST(TapeDelayEngine, DelayGlidesAndResetJumps)
{
    CTapeDelayEngine engine;
    ConfigureLinear(engine, 4000.0, 0.0);
    const double L = engine.GetLineLength();
    EXPECT_DOUBLE_EQ(engine.GetReadPosition(), (L - 4000.0) * 512.0);
    engine.SetDelayGlide(0.01);
    engine.SetDelaySamples(2000.0);
    RunEngine(engine, std::vector<float>(10, 0.0f), 10);
    // Two cascaded one-pole stages: after n steps p moved by
    // 1 - (1-g)^n (1 + n g) of the way.
    const double g = 0.01, moved = 1.0 - std::pow(1.0 - g, 10) * (1.0 + 10 * g);
    EXPECT_NEAR(engine.GetReadPosition(), (L - 4000.0) * 512.0 + 2000.0 * 512.0 * moved, 1e-3);
    engine.Reset();
    EXPECT_DOUBLE_EQ(engine.GetReadPosition(), (L - 2000.0) * 512.0);
    // Out-of-range targets stay on the line.
    engine.SetDelaySamples(1e9);
    engine.Reset();
    EXPECT_DOUBLE_EQ(engine.GetReadPosition(), 64.0 * 512.0);
}

namespace {

// The tape line is read through a window of taps that crosses the line's
// end once per pass of the write position: responses to impulses recorded
// anywhere along the line, the crossing included, must all be the same.
class CTapeDelayAcrossTheLineEnd : public ::testing::TestWithParam<int32_t> {};

TEST_P(CTapeDelayAcrossTheLineEnd, EveryImpulseComesBackAlike)
{
    const int32_t rate = GetParam();
    CTapeDelayEngine engine;
    ASSERT_TRUE(engine.Initialize(rate));
    engine.SetHeadComb(0.3, 0, 0);
    engine.SetToneLowPass(0.5);
    engine.SetDCBlocker(TapeDelayDCBlockerPole(rate, false));
    engine.SetCompressor(1.0, 1.0);
    engine.SetCompressorDrive(1.0);
    engine.SetWowAmDepth(0.0);
    engine.SetWowFlutter(0.0, 0.0, 210.0);
    engine.SetHiss(0.0, 0.0);
    engine.SetTapeBits(30);
    const double k = 2.0 * std::sin(c_pi * 9000.0 / (double(engine.GetOversampling()) * rate));
    engine.SetSaturationFilter(k, 1.0, -k);
    engine.SetLowClip(0.01, 0.0, 1.0);
    engine.SetBandClip(0.01, 0.0, 0.5);
    engine.SetHighClip(0.01, 0.0, 0.5);
    engine.SetRecordGain(100.0);
    engine.SetInputGain(1.0);
    engine.SetOutputGain(1.0);
    engine.SetBlend(1.0, 0.0);
    engine.SetFeedback(1.0, 0.0);
    engine.SetDelayGlide(0.001);
    // A delay of a fractional length, so both interpolator phases weigh.
    const double delay = 0.25 * rate + 0.37;
    engine.SetDelaySamples(delay);
    engine.Reset();

    const size_t line = size_t(engine.GetLineLength());
    const size_t period = 997;  // prime, so impulses land at every offset
    std::vector<float> in(3 * line, 0.0f);
    for (size_t n = 0; n < in.size(); n += period)
        in[n] = 0.5f;
    const std::vector<float> out = RunEngine(engine, in, 333);
    // The loop is time-invariant and the input periodic, so once the
    // compressor's envelope and the filters have settled (after one pass of
    // the line) every period of the output is the same; the read window
    // crosses the line's end during the second pass.
    const size_t first = (line / period + 1) * period;
    double peak = 0.0;
    for (size_t j = 0; j < period; ++j)
        peak = std::max(peak, std::fabs(double(out[first + j])));
    ASSERT_GT(peak, 1e-4);
    double worst = 0.0;
    for (size_t start = first + period; start + period < out.size(); start += period)
        for (size_t j = 0; j < period; ++j)
            worst = std::max(worst, std::fabs(double(out[start + j]) - double(out[first + j])));
    EXPECT_LE(worst, 1e-6 * peak + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rates, CTapeDelayAcrossTheLineEnd, ::testing::Values(44100, 96000, 192000));

}  // namespace
