/*
 * Checks the tape tone engine and its design functions against reference formulas written out
 * here. MakeEngine sets the rate, state, filter and gains in that order, and RunMono pushes a
 * signal through one channel. The engine keeps its filter state between such calls, so several
 * tests feed it one stream in consecutive pieces. Expected results come from two models: the
 * static curve for a constant input, and a z-domain response for signals so small that the clip is
 * practically linear. The other tests cover channel separation, decay to silence, colour changes,
 * the meter handshake and non-finite input.
 */
#include "Effects/TapeSaturation/CTapeToneEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "Common/DSP/DspReference.h"

namespace {

constexpr double c_pi = std::numbers::pi;

// The soft clip written out independently.
double SoftClip(double i_a)
{
    // The clamp has to come before the cubic, which turns back beyond the knee: unclamped, a = 2
    // would give 3 - 4 = -1 instead of 1. At a = 1 the slope 1.5 - 1.5 a^2 is zero, so curve and
    // flat part join smoothly.
    const double a = std::fmax(-1.0, std::fmin(1.0, i_a));
    return 1.5 * a - 0.5 * a * a * a;
}

// The rate goes in before SetupFilter, which is given just a frequency although the coefficients
// depend on both.
std::unique_ptr<CTapeToneEngine> MakeEngine(int32_t i_rate, int32_t i_colour, double i_drive, double i_trimDB)
{
    auto engine = std::make_unique<CTapeToneEngine>();
    engine->SetSampleRate(i_rate);
    engine->ResetState();
    engine->SetupFilter(TapeToneColourFrequency(i_colour));
    engine->SetDriveGain(TapeToneDriveGain(i_drive));
    engine->SetOutputGain(TapeToneOutputGain(i_trimDB));
    return engine;
}

std::vector<float> RunMono(CTapeToneEngine& io_engine, const std::vector<float>& i_in)
{
    // 99 is far outside the expected output, so a sample the engine fails to write shows up in the
    // comparisons.
    std::vector<float> out(i_in.size(), 99.0f);
    const float* in[1] = {i_in.data()};
    float* o[1] = {out.data()};
    io_engine.ProcessSamples(in, o, int32_t(i_in.size()), 1);
    return out;
}

TEST(TapeToneDesign, FilterCoefficientsAndTheRateDependentHighGain)
{
    // The smaller high gain belongs to 44.1 and 48 kHz alone. 32 kHz takes the larger one too, so
    // the choice is not a simple "above 48 kHz".
    struct {
        int32_t rate;
        double highGain;
    } const cases[] = {{44100, 1.16}, {48000, 1.16}, {32000, 1.43}, {88200, 1.43}, {96000, 1.43}, {192000, 1.43}};
    for (const auto& c : cases) {
        for (int32_t colour : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << c.rate << " Hz, colour " << colour);
            const double f = TapeToneColourFrequency(colour);
            const STapeToneFilter filter = TapeToneFilter(f, c.rate);
            // For 2100 Hz at 44100 Hz the angle is 0.1496, so m_f is about 0.2981 and m_c about
            // -0.4173.
            EXPECT_NEAR(filter.m_f, 2.0 * std::sin(c_pi * f / c.rate), 1e-13);
            EXPECT_NEAR(filter.m_c, -1.4 * filter.m_f, 1e-13);
            EXPECT_NEAR(filter.m_k, 1.0 / 1.4, 1e-15);
            // The high gain is stored negative, hence the sign change. The table's two-decimal
            // values need the wide tolerance: 10^0.3 / 1.4 is 1.4252 against 1.43.
            EXPECT_NEAR(-filter.m_highGain, c.highGain, 0.005);
        }
    }
    // 1e-6 leaves room for an exponent made from the float 1.4f times 0.15, the form the card test
    // uses, which is not exactly 0.21.
    EXPECT_NEAR(-TapeToneFilter(2100.0, 44100).m_highGain, std::pow(10.0, 0.21) / 1.4, 1e-6);
    EXPECT_NEAR(-TapeToneFilter(2100.0, 96000).m_highGain, std::pow(10.0, 0.3) / 1.4, 1e-12);
}

TEST(TapeToneDesign, ControlMappings)
{
    EXPECT_EQ(TapeToneColourFrequency(0), 2100.0);
    EXPECT_EQ(TapeToneColourFrequency(1), 3680.0);
    EXPECT_EQ(TapeToneColourFrequency(2), 5000.0);
    // Steps outside 0 to 2 fall back to the frequency of step 0.
    EXPECT_EQ(TapeToneColourFrequency(3), 2100.0);
    EXPECT_EQ(TapeToneColourFrequency(-1), 2100.0);
    EXPECT_NEAR(TapeToneDriveGain(1.0), 0.8, 1e-15);
    EXPECT_NEAR(TapeToneDriveGain(10.0), 8.0, 1e-13);
    // Drive is exponential, 0.8 * 10^((d - 1) / 9). Halfway, at 5.5, the exponent is 0.5, which
    // gives the geometric mean of the two end gains rather than their average.
    EXPECT_NEAR(TapeToneDriveGain(5.5), 0.8 * std::sqrt(10.0), 1e-13);
    EXPECT_NEAR(TapeToneOutputGain(0.0), 0.7, 1e-15);
    EXPECT_NEAR(TapeToneOutputGain(-21.0), 0.7 * std::pow(10.0, -1.05), 1e-15);
    EXPECT_NEAR(TapeToneOutputGain(-6.0), 0.7 * 0.501187, 1e-6);
}

TEST(TapeToneDesign, SoftClipIsTheCubicInsideAndFlatOutside)
{
    for (double a : {-3.0, -1.0, -0.7, -0.1, 0.0, 0.05, 0.5, 0.99, 1.0, 1.01, 8.0})
        EXPECT_DOUBLE_EQ(TapeToneSoftClip(a), SoftClip(a)) << a;
    EXPECT_DOUBLE_EQ(TapeToneSoftClip(1.0), 1.0);  // continuous at the knee
}

TEST(CTapeToneEngine, ConstantInputSettlesOnTheStaticCurve)
{
    // The band and high parts die away and the low part settles at 1.4 x,
    // so the output is s(1.4 g x) o; input beyond full scale is clipped first.
    struct {
        // Second row traced: drive 3.5 gives g = 1.5166, so the clip sees 1.4 * 1.5166 * 0.1 =
        // 0.2123 and returns 0.3137; the -3 dB trim gain of 0.4956 makes that 0.1555. In the row
        // with 0.9 at drive 10 the clip sees 10.08, so the output is the flat 0.7.
        double x, drive, trim;
    } const cases[] = {{0.01, 1.0, 0.0},  {0.1, 3.5, -3.0}, {-0.3, 3.5, -3.0}, {0.5, 1.0, -6.0},
                       {0.05, 10.0, 0.0}, {0.9, 10.0, 0.0}, {1.5, 1.0, 0.0},   {-4.0, 2.0, -1.0}};
    for (const auto& c : cases) {
        for (int32_t rate : {44100, 96000}) {
            SCOPED_TRACE(testing::Message() << "x " << c.x << " drive " << c.drive << " rate " << rate);
            auto engine = MakeEngine(rate, 1, c.drive, c.trim);
            // A fifth of a second, 8820 samples at 44.1 kHz, gives the filter time to settle to
            // within the 1e-6 checked on the last sample.
            const std::vector<float> out = RunMono(*engine, std::vector<float>(size_t(rate / 5), float(c.x)));
            const double xc = std::fmax(-1.0, std::fmin(1.0, double(float(c.x))));
            const double expected = SoftClip(1.4 * TapeToneDriveGain(c.drive) * xc) * TapeToneOutputGain(c.trim);
            EXPECT_NEAR(out.back(), expected, 1e-6);
        }
    }
}

// The filter in the z domain, from its three update lines:
//   L = L z^-1 + F B z^-1,  h = k L + B z^-1 - X,  B = B z^-1 + c h.
// Solving: B = -X / D with D = (1 - z^-1)/c - k F z^-1 / (1 - z^-1) - z^-1,
// L = F z^-1 B / (1 - z^-1), h = B (1 - z^-1) / c. For small signals the
// soft clips are 1.5 a, so Y/X = o (1.5 g (L + B) + hg h) / X.
std::complex<double> SmallSignalResponse(const STapeToneFilter& i_f, double i_g, double i_o, double i_w)
{
    // z1 stands for z^-1 on the unit circle. At w = 0 it equals 1 and the divisions by 1 - z1
    // break down, so callers must pass a frequency above zero.
    const std::complex<double> z1 = std::polar(1.0, -i_w);
    const std::complex<double> one(1.0, 0.0);
    const std::complex<double> d = (one - z1) / i_f.m_c - i_f.m_k * i_f.m_f * z1 / (one - z1) - z1;
    const std::complex<double> b = -one / d;
    const std::complex<double> l = i_f.m_f * z1 * b / (one - z1);
    const std::complex<double> h = b * (one - z1) / i_f.m_c;
    // The drive gain and the clip's slope of 1.5 apply to low plus band alone; the high part is
    // added unclipped, whatever the drive.
    return i_o * (1.5 * i_g * (l + b) + i_f.m_highGain * h);
}

TEST(CTapeToneEngine, SmallSignalResponseMatchesTheFilterTransferFunction)
{
    for (int32_t rate : {44100, 96000}) {
        for (int32_t colour : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, colour " << colour);
            auto engine = MakeEngine(rate, colour, 1.0, 0.0);
            // The clip is 1.5 a (1 - a^2 / 3), so at a level near 1e-3 its bend is a few parts in
            // ten million, far below the 2e-3 tolerance.
            const double amplitude = 1e-3;
            std::vector<float> in(8192, 0.0f);
            in[0] = float(amplitude);
            const std::vector<float> out = RunMono(*engine, in);
            std::vector<double> h(out.size());
            for (size_t n = 0; n < out.size(); ++n)
                h[n] = double(out[n]) / double(float(amplitude));
            const STapeToneFilter filter = engine->GetFilter();
            for (double f : {50.0, 500.0, 2100.0, 3680.0, 5000.0, 10000.0, 18000.0}) {
                const double w = 2.0 * c_pi * f / rate;
                const std::complex<double> measured = dspref::Dtft(h.data(), h.size(), w);
                // 0.8 and 0.7 are the gains for drive 1.0 and trim 0 dB and must follow the
                // arguments given to MakeEngine above.
                const std::complex<double> expected = SmallSignalResponse(filter, 0.8, 0.7, w);
                // The difference is taken between complex values, so a phase error fails as well
                // as a level error.
                EXPECT_NEAR(std::abs(measured - expected), 0.0, 2e-3 * std::abs(expected)) << f << " Hz";
            }
            // The high part is added in phase with the input: the response
            // near Nyquist is positive, not a cancellation.
            const double top = std::real(SmallSignalResponse(filter, 0.8, 0.7, c_pi * 0.95));
            EXPECT_GT(top, 0.7 * 0.9);
        }
    }
}

TEST(CTapeToneEngine, ChannelsKeepTheirOwnStates)
{
    auto stereo = MakeEngine(48000, 2, 6.0, -3.0);
    auto mono = MakeEngine(48000, 2, 6.0, -3.0);
    std::vector<float> left(4800), right(4800, 0.0f), outL(4800), outR(4800);
    for (size_t n = 0; n < left.size(); ++n)
        left[n] = float(0.6 * std::sin(2.0 * c_pi * 300.0 * double(n) / 48000.0));
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    stereo->ProcessSamples(in, out, 4800, 2);
    const std::vector<float> alone = RunMono(*mono, left);
    for (size_t n = 0; n < left.size(); ++n) {
        // Exact equality is intended: the same arithmetic on the same samples must give the same
        // bits, and the slightest leak between the channels would show.
        ASSERT_EQ(outL[n], alone[n]) << n;
        ASSERT_EQ(outR[n], 0.0f) << n;
    }

    // With one channel the second buffer pair is left alone.
    std::vector<float> sentinel(16, 42.0f), in1(16, 0.3f), out1(16);
    const float* inOne[2] = {in1.data(), in1.data()};
    float* outOne[2] = {out1.data(), sentinel.data()};
    mono->ProcessSamples(inOne, outOne, 16, 1);
    for (float v : sentinel)
        EXPECT_EQ(v, 42.0f);
}

TEST(CTapeToneEngine, ChannelsBeyondTheStatesAreSilent)
{
    auto engine = MakeEngine(44100, 0, 3.5, -3.0);
    constexpr int32_t channels = CTapeToneEngine::c_maxChannels + 2;
    std::vector<std::vector<float>> in(channels, std::vector<float>(64, 0.4f));
    // Prefilled with 9 so that a channel the engine merely skips cannot pass for one it silenced.
    std::vector<std::vector<float>> out(channels, std::vector<float>(64, 9.0f));
    std::vector<const float*> inP;
    std::vector<float*> outP;
    for (int32_t c = 0; c < channels; ++c) {
        inP.push_back(in[size_t(c)].data());
        outP.push_back(out[size_t(c)].data());
    }
    engine->ProcessSamples(inP.data(), outP.data(), 64, channels);
    for (int32_t c = 0; c < channels; ++c) {
        SCOPED_TRACE(c);
        if (c < CTapeToneEngine::c_maxChannels)
            EXPECT_EQ(out[size_t(c)], out[0]);
        else
            EXPECT_EQ(out[size_t(c)], std::vector<float>(64, 0.0f));
    }
}

TEST(CTapeToneEngine, SilenceInSilenceOutAndTailsWithoutDenormals)
{
    auto engine = MakeEngine(44100, 2, 10.0, 0.0);
    for (float y : RunMono(*engine, std::vector<float>(4410, 0.0f)))
        ASSERT_EQ(y, 0.0f);
    // A tenth of a second of tone, then 1.9 seconds of silence. A plain exponential decay would
    // pass through the subnormal range on its way down, and the last sample must be exactly zero,
    // not just small.
    std::vector<float> burst(44100 * 2, 0.0f);
    for (size_t n = 0; n < 4410; ++n)
        burst[n] = float(0.9 * std::sin(2.0 * c_pi * 1000.0 * double(n) / 44100.0));
    const std::vector<float> out = RunMono(*engine, burst);
    for (size_t n = 0; n < out.size(); ++n)
        ASSERT_NE(std::fpclassify(out[n]), FP_SUBNORMAL) << n;
    EXPECT_EQ(out.back(), 0.0f);
}

TEST(CTapeToneEngine, AColourChangeKeepsTheFilterRunning)
{
    auto engine = MakeEngine(44100, 0, 3.5, -3.0);
    const std::vector<float> settled = RunMono(*engine, std::vector<float>(8820, 0.2f));
    // At rest band and high parts are zero and k L = x, so L = 1.4 * 0.2 = 0.28 for any corner.
    // Clearing the states here would make the output start over from zero.
    engine->SetupFilter(TapeToneColourFrequency(2));
    const std::vector<float> after = RunMono(*engine, std::vector<float>(4, 0.2f));
    // The low part stays at 1.4 x whatever the corner, so nothing moves.
    EXPECT_NEAR(after[0], settled.back(), 1e-6);
    EXPECT_EQ(engine->GetFilter().m_frequency, 5000.0);
}

TEST(CTapeToneEngine, MeterHandsOverAfterTheNextSample)
{
    auto engine = MakeEngine(44100, 0, 10.0, 0.0);
    std::vector<float> loud(512);
    for (size_t n = 0; n < loud.size(); ++n)
        loud[n] = float(std::sin(2.0 * c_pi * 500.0 * double(n) / 44100.0));
    const std::vector<float> loudOut = RunMono(*engine, loud);
    float peak = 0.0f;
    for (float y : loudOut)
        peak = std::max(peak, std::fabs(y));
    EXPECT_EQ(engine->GetMeter(), 0);  // nothing held yet; asks for the peak
    // GetMeter returns what is held and asks for a new peak, which is handed over while audio is
    // processed. This one silent sample triggers that, so the next reading covers the whole loud
    // block.
    RunMono(*engine, std::vector<float>(1, 0.0f));
    // The product is formed in double because a float cannot hold 2147483647 exactly.
    EXPECT_EQ(engine->GetMeter(), int32_t(double(peak) * 2147483647.0));
    RunMono(*engine, std::vector<float>(3000, 0.0f));
    EXPECT_LT(engine->GetMeter(), int32_t(double(peak) * 2147483647.0));
    EXPECT_EQ(engine->GetLatency(), 0);
}

TEST(CTapeToneEngine, ABadSampleDoesNotPoisonTheFilter)
{
    auto engine = MakeEngine(44100, 0, 3.5, -3.0);
    std::vector<float> in(2000, 0.25f);
    // A NaN that reached the recursive states would stay in them for good. Both bad samples come
    // early, which leaves almost 1980 good ones for the output to return to the static curve.
    in[10] = std::nanf("");
    in[20] = -INFINITY;
    const std::vector<float> out = RunMono(*engine, in);
    for (float y : out)
        ASSERT_TRUE(std::isfinite(y));
    EXPECT_NEAR(out.back(), SoftClip(1.4 * TapeToneDriveGain(3.5) * 0.25) * TapeToneOutputGain(-3.0), 1e-6);
}

}  // namespace
