/*
 * Checks the compressor's audio behaviour, its settings and the fixed-point words derived from
 * them, mostly through a probe subclass that can set internal state and read the gain of the last
 * frames. Signals are generated, run through Process by small helpers, and judged by the output
 * samples, the meter slots or the getters. Reading the gain also starts a new meter block, so a
 * test that needs other peaks has to read them first. Smoothed gains, the delayed sample and the
 * detector persist between Process calls, which several tests rely on and others avoid by building
 * a fresh probe for each setting.
 */
#include "Effects/Compressor/CPK4Algorithm.h"

#include "Common/DSP/DspFixedPoint.h"
#include "Common/DSP/DspReference.h"
#include "Common/QPlugIn/QPlugInMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double c_pi = std::numbers::pi;

// Reaches the detector, the all-pass and the followers, and reads the
// block's reduction value the algorithm handed to the meter cache.
class CPK4Probe : public CPK4Algorithm {
public:
    // The probe takes channels before inputs, while Initialize takes inputs first. An input count
    // one above the channel count makes room for a side chain.
    CPK4Probe(int32_t i_channels, int32_t i_inputs, int32_t i_rate = 44100)
    {
        Initialize(i_inputs, i_channels, i_rate, false);
        Reset();
    }
    // Overwrites the detector value that the next frame starts from, so a test can choose the
    // control level without shaping a signal for it.
    void SetDetector(double i_d) { m_d = i_d; }
    // With only b0 left the section is a plain gain without memory, so the control level reaches
    // the gain stage as a known multiple.
    void SetAllPassGain(double i_b0) { m_ap.SetCoefficients(i_b0, 0.0, 0.0, 0.0, 0.0); }
    // A coefficient of 1 covers the whole distance in a single step, so each follower equals the
    // detector value after one frame.
    void SetInstantFollowers() { m_atk1 = m_rel1 = m_atk2 = m_rel2 = m_atk3 = m_rel3 = 1.0; }
    // The gain g of the frames since the last call (their smallest), or 2
    // when nothing was reported; starts a new meter block.
    float TakeGain()
    {
        // The slot must be read before PushBlock starts a new block. It holds the gain negated, so
        // the largest slot value stands for the smallest gain: of -0.3 and -0.8 the peak is -0.3,
        // a gain of 0.3.
        const float slot = PeakSlot(0);
        PushBlock(1);
        return IsReductionMeter(0) ? -slot : 2.0f;
    }
    // Unlike TakeGain this leaves the meter block open, so it can be called several times before
    // the gain is taken.
    float TakePeak(int32_t i_meter) const { return PeakSlot(i_meter); }
};

std::vector<float> Sine(size_t i_count, double i_freq, double i_amplitude, double i_fs = 44100.0)
{
    std::vector<float> x(i_count);
    for (size_t i = 0; i < i_count; ++i)
        x[i] = float(i_amplitude * std::sin(2.0 * c_pi * i_freq * double(i) / i_fs));
    return x;
}

// Mono through the compressor, with an optional side-chain buffer.
std::vector<float> RunMono(CPK4Algorithm& io_c, std::vector<float> i_in, std::vector<float>* i_sideChain = nullptr)
{
    // The filler 77 lies far outside full scale, so a sample that Process leaves unwritten stands
    // out in the comparisons.
    std::vector<float> out(i_in.size(), 77.0f);
    // The second input is null when no side chain is given; a probe built with one input relies on
    // this.
    float* in[2] = {i_in.data(), i_sideChain ? i_sideChain->data() : nullptr};
    float* o[1] = {out.data()};
    io_c.Process(in, o, int32_t(i_in.size()), 1);
    return out;
}

// Mono, one frame per block, collecting the gain of every frame.
std::vector<float> GainsPerFrame(CPK4Probe& io_c, const std::vector<float>& i_in)
{
    std::vector<float> gains;
    gains.reserve(i_in.size());
    // One-sample blocks make the smallest gain since the last reading the gain of that single
    // frame.
    for (float x : i_in) {
        RunMono(io_c, {x});
        gains.push_back(io_c.TakeGain());
    }
    return gains;
}

// Largest magnitude from index i_from on, which lets callers skip the settling time. An i_from
// beyond the end gives 0.
float PeakOf(const std::vector<float>& i_x, size_t i_from)
{
    float p = 0.0f;
    for (size_t i = i_from; i < i_x.size(); ++i)
        p = std::max(p, std::fabs(i_x[i]));
    return p;
}

TEST(CPK4Algorithm, ImpulseLeavesOneSampleLater)
{
    CPK4Probe c(1, 1);
    EXPECT_EQ(c.GetLatency(), 1);
    std::vector<float> in(8, 0.0f);
    in[0] = 1.0f;
    const std::vector<float> out = RunMono(c, in);
    EXPECT_EQ(out[0], 0.0f);
    // The DC filter's first step from zero takes up the fraction dc of the impulse, and the wet
    // path subtracts it, leaving 1 - dc. The fraction is roughly 0.0025 here, so the filter's tail
    // stays well below 0.01.
    const double dc = DspOnePoleCoefficient(17.229999542236328, 44100.0);
    EXPECT_FLOAT_EQ(out[1], float(1.0 - dc));
    for (size_t i = 2; i < out.size(); ++i)
        EXPECT_LT(std::fabs(out[i]), 0.01f) << i;
}

// Compress 0: no gain change and no low-pass term, so the wet signal is the
// delayed input minus its 17.23 Hz one-pole low-pass, which sits at -3 dB at
// its corner; constant input dies away; a dry blend is the delayed input.
TEST(CPK4Algorithm, WithoutCompressionTheWetPathIsTheDelayedInputWithoutDC)
{
    {
        CPK4Probe c(1, 1);
        const std::vector<float> in = Sine(3 * 44100, 17.229999542236328, 0.5);
        const std::vector<float> out = RunMono(c, in);
        std::vector<float> lowPassed(in.size(), 0.0f);
        // Wet output is delayed input minus low-pass, so subtracting it from the delayed input
        // recovers the low-pass signal itself. At the corner its peak should be 0.5 / sqrt(2),
        // about 0.354, once two seconds have passed.
        for (size_t i = 1; i < in.size(); ++i)
            lowPassed[i] = in[i - 1] - out[i];
        EXPECT_NEAR(PeakOf(lowPassed, 2 * 44100), 0.5 / std::sqrt(2.0), 0.002);
    }
    {
        CPK4Probe c(1, 1);
        const std::vector<float> out = RunMono(c, std::vector<float>(44100, 0.5f));
        EXPECT_NEAR(out[1], 0.5f, 0.002f);
        EXPECT_LT(std::fabs(out.back()), 1e-6f);
    }
    {
        CPK4Probe c(1, 1);
        c.SetBlend(0.0);
        // The blend starts at 1 and glides to its target, so this one-second run brings it down to
        // 0 before the exact comparisons below.
        RunMono(c, Sine(44100, 300.0, 0.7));
        std::vector<float> in = Sine(2000, 450.0, 0.6);
        in[0] = 0.123f;
        const float last = Sine(44100, 300.0, 0.7).back();
        const std::vector<float> out = RunMono(c, in);
        // The delayed sample outlives the call: the first output of the second run is the last
        // input of the first.
        EXPECT_EQ(out[0], last);
        for (size_t i = 1; i < in.size(); ++i)
            ASSERT_EQ(out[i], in[i - 1]) << i;
    }
}

TEST(CPK4Algorithm, GainStaysInsideZeroToOneAndOutputInsideFullScale)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-3.0f, 3.0f);
    for (const bool limit : {false, true}) {
        CPK4Probe c(2, 2);
        c.SetLimit(limit);
        c.SetCompress(10.0);
        c.SetOutput(std::pow(10.0, 31.0 / 20.0));
        std::vector<float> l(256), r(256), ol(256), orr(256);
        for (int block = 0; block < 400; ++block) {
            for (size_t i = 0; i < l.size(); ++i) {
                // Every third block makes the left channel 40 dB quieter, so the gain is exercised
                // while the level changes as well as under steady overload.
                l[i] = noise(rng) * (block % 3 == 0 ? 0.01f : 1.0f);
                r[i] = noise(rng);
            }
            float* in[2] = {l.data(), r.data()};
            float* out[2] = {ol.data(), orr.data()};
            c.Process(in, out, 256, 2);
            // This is the smallest gain of the 256 frames. The upper check also rejects the value
            // 2 that TakeGain returns when nothing was reported.
            const float g = c.TakeGain();
            ASSERT_GE(g, 0.0f);
            ASSERT_LE(g, 1.0f);
            for (size_t i = 0; i < l.size(); ++i) {
                ASSERT_LE(std::fabs(ol[i]), 1.0f);
                ASSERT_LE(std::fabs(orr[i]), 1.0f);
            }
        }
    }
}

TEST(CPK4Algorithm, AllPassOutputOutsideZeroToOneIsHeldToTheGainRange)
{
    struct Case {
        double apGain;
        float gain;
    };
    // X = 16 x 0.05 = 0.8 here: 4X is above 1 (no gain), -4X below 0 (no
    // reduction).
    for (const Case& k : {Case{4.0, 0.0f}, Case{-4.0, 1.0f}}) {
        CPK4Probe c(1, 1);
        // The overrides follow the constructor because Initialize and Reset run there. One frame
        // is then enough: the followers jump to 0.05 and the all-pass passes on 3.2 or -3.2.
        c.SetAllPassGain(k.apGain);
        c.SetInstantFollowers();
        c.SetDetector(0.05);
        RunMono(c, {0.5f});
        EXPECT_EQ(c.TakeGain(), k.gain) << k.apGain;
    }
}

TEST(CPK4Algorithm, LimitModeSquaresTheDetectorAndUsesTheEighthPower)
{
    for (const bool limit : {false, true}) {
        CPK4Probe c(1, 1);
        // Limit has to be set before the probe's overrides, since switching the mode sets the
        // follower coefficients again.
        c.SetLimit(limit);
        c.SetAllPassGain(1.0);
        c.SetInstantFollowers();
        c.SetDetector(0.01);
        RunMono(c, {0.0f});
        // Normal mode gives (1 - 0.16)^4, about 0.498. Limit mode squares the detector to 0.0001
        // first and gives (1 - 0.0016)^8, about 0.987.
        const double level = limit ? 0.01 * 0.01 : 0.01;
        const double expected = std::pow(1.0 - 16.0 * level, limit ? 8.0 : 4.0);
        EXPECT_NEAR(c.TakeGain(), expected, 2e-6) << limit;
        c.SetCompress(4.0);
        // The same compress setting of 4 means a detector gain of 1 in normal mode and 12 in limit
        // mode. The mix is negative in both, so the low-passed control signal is subtracted.
        EXPECT_DOUBLE_EQ(c.GetDetectorGain(), limit ? 12.0 : 1.0);
        EXPECT_DOUBLE_EQ(c.GetMix(), limit ? -0.015 : -0.025);
    }
}

// The three sections against the textbook designs, each coefficient at the
// card's resolution 2^-22.
TEST(CPK4Algorithm, BiquadsAreTheTextbookDesignsQuantised)
{
    using dspref::BiquadKind;
    for (const int32_t rate : {44100, 48000, 96000}) {
        CPK4Probe c(1, 1, rate);
        struct Case {
            const char* name;
            const CBiquadT<double>* section;
            BiquadKind kind;
            double f0, q;
        };
        // Copied by value, because SetLimit(true) below changes the high-pass in place and a
        // reference would then show the limit design.
        const CBiquadT<double> normalHighPass = c.GetHighPass();
        c.SetLimit(true);
        const Case cases[] = {
            {"high-pass", &normalHighPass, BiquadKind::HighPass, 155.56, 0.75},
            {"limit high-pass", &c.GetHighPass(), BiquadKind::HighPass, 120.0, 0.75},
            {"all-pass", &c.GetAllPass(), BiquadKind::AllPass, 311.13, 2.2},
            {"low-pass", &c.GetLowPass(), BiquadKind::LowPass, 392.0, 1.9},
        };
        for (const Case& k : cases) {
            const dspref::Coefficients ref = dspref::Cookbook(k.kind, k.f0, k.q, rate);
            const double got[5] = {k.section->m_b0, k.section->m_b1, k.section->m_b2, k.section->m_a1,
                                   k.section->m_a2};
            const double want[5] = {ref.b0, ref.b1, ref.b2, ref.a1, ref.a2};
            for (int i = 0; i < 5; ++i) {
                // One step of 2^-22 is about 2.4e-7, so the tolerance allows a single quantisation
                // step and little more.
                EXPECT_NEAR(got[i], want[i], 3e-7) << k.name << " " << i << " at " << rate;
                // Scaled by 2^22, a quantised coefficient must come out as a whole number.
                const double steps = got[i] * 4194304.0;
                EXPECT_EQ(steps, std::trunc(steps)) << k.name << " " << i;
            }
        }
    }
}

TEST(CPK4Algorithm, SideChainDrivesTheDetectorAndIsLimitedOnlyAbove)
{
    // Main input silent, side chain loud: reduction without any signal.
    {
        CPK4Probe c(1, 2);
        c.SetCompress(10.0);
        c.SetSidechain(true);
        std::vector<float> sc = Sine(22050, 1000.0, 0.9);
        RunMono(c, std::vector<float>(22050, 0.0f), &sc);
        EXPECT_LT(c.TakeGain(), 0.9f);
    }
    // Main input loud, side chain silent: no reduction; with the flag off
    // the main input drives it again.
    for (const bool flag : {true, false}) {
        CPK4Probe c(1, 2);
        c.SetCompress(10.0);
        c.SetSidechain(flag);
        std::vector<float> sc(22050, 0.0f);
        RunMono(c, Sine(22050, 1000.0, 0.9), &sc);
        // As the smallest gain of the whole run, exactly 1 proves that no frame was reduced, not
        // just the last one.
        const float g = c.TakeGain();
        if (flag)
            EXPECT_EQ(g, 1.0f);
        else
            EXPECT_LT(g, 0.9f);
    }
    // Samples above 1.0 count as 1.0, those below -1.0 are kept.
    auto detectorAfter = [](float i_sample) {
        CPK4Probe c(1, 2);
        c.SetCompress(1.0);
        c.SetSidechain(true);
        std::vector<float> sc{i_sample};
        RunMono(c, {0.0f}, &sc);
        return c.GetDetector();
    };
    EXPECT_EQ(detectorAfter(5.0f), detectorAfter(1.0f));
    EXPECT_GT(detectorAfter(1.0f), 0.0);
    // At this low setting the detector does not saturate, so -5 and -1 remain distinguishable. The
    // high-pass passes slightly less than 1 for a unit sample, while the larger one meets the cap
    // on the level.
    EXPECT_NE(detectorAfter(-5.0f), detectorAfter(-1.0f));
}

TEST(CPK4Algorithm, SideChainFlagWithoutABufferFallsBackToTheInput)
{
    CPK4Probe c(1, 1);
    c.SetCompress(10.0);
    c.SetSidechain(true);
    // RunMono passes a null second input here, so the flag alone must not silence the detector.
    RunMono(c, Sine(22050, 1000.0, 0.9));
    EXPECT_LT(c.TakeGain(), 0.9f);
}

TEST(CPK4Algorithm, StereoDetectorAveragesTheChannels)
{
    for (const bool opposite : {true, false}) {
        CPK4Probe c(2, 2);
        c.SetCompress(10.0);
        std::vector<float> l = Sine(22050, 1000.0, 0.8), r = l, ol(l.size()), orr(l.size());
        if (opposite)
            for (float& v : r)
                v = -v;
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        c.Process(in, out, int32_t(l.size()), 2);
        const float g = c.TakeGain();
        // Opposite channels cancel exactly in the average, so the detector stays at zero and the
        // gain at exactly 1. Equal channels average to the full signal and are compressed.
        if (opposite)
            EXPECT_EQ(g, 1.0f);
        else
            EXPECT_LT(g, 0.9f);
    }
}

// Steady-state level of a 1 kHz sine: untouched without compression, and
// with it the output grows more slowly than the input, and the gain falls
// as the level rises.
TEST(CPK4Algorithm, StaticCurveCompressesAboveThreshold)
{
    // Returns the output peak in dB over the last half second of a 1.5 second run, after the
    // followers and the DC filter have had a second to settle.
    auto steadyOut = [](double i_compress, double i_levelDB) {
        CPK4Probe c(1, 1);
        c.SetCompress(i_compress);
        const std::vector<float> out = RunMono(c, Sine(66150, 1000.0, DBToGain(i_levelDB)));
        return 20.0 * std::log10(PeakOf(out, 44100));
    };
    const double levels[] = {-40.0, -30.0, -20.0, -12.0, -6.0, -1.0};
    for (double level : levels)
        EXPECT_NEAR(steadyOut(0.0, level), level, 0.05) << level;
    // Both starting values lie below what the first level can give, so the comparison with a
    // previous level only begins to bind at the second one.
    double previousOut = -1000.0;
    double previousReduction = -1.0;
    for (double level : levels) {
        const double out = steadyOut(10.0, level);
        const double reduction = level - out;
        EXPECT_GT(out, previousOut) << level;
        EXPECT_GT(reduction, previousReduction) << level;
        previousOut = out;
        previousReduction = reduction;
    }
    // Over the top 11 dB of input the output rises by less than half as much.
    EXPECT_LT(steadyOut(10.0, -1.0) - steadyOut(10.0, -12.0), 5.5);
    // A smaller detector gain compresses less at the same level.
    EXPECT_GT(steadyOut(1.0, -6.0), steadyOut(10.0, -6.0) + 6.0);
    EXPECT_GT(steadyOut(0.1, -6.0), steadyOut(1.0, -6.0) + 3.0);
}

// A loud burst after silence: the gain falls faster with the fast attack
// and recovers faster with the fast release.
TEST(CPK4Algorithm, AttackAndReleaseSettingsOrderTheTimes)
{
    // The test signal is 0.2 s of silence, 0.5 s of tone and 2 s of silence, which leaves room for
    // the slow release to recover.
    std::vector<float> burst(size_t(44100 * 0.2), 0.0f);
    const std::vector<float> loud = Sine(size_t(44100 * 0.5), 1000.0, 0.8);
    burst.insert(burst.end(), loud.begin(), loud.end());
    const size_t burstEnd = burst.size();
    burst.resize(burstEnd + size_t(44100 * 2.0), 0.0f);
    const size_t burstStart = size_t(44100 * 0.2);

    auto times = [&](int32_t i_attack, int32_t i_release) {
        CPK4Probe c(1, 1);
        c.SetCompress(10.0);
        c.SetAttack(i_attack);
        c.SetRelease(i_release);
        const std::vector<float> g = GainsPerFrame(c, burst);
        // Attack is counted in frames from the start of the tone until the gain has dropped to 0.8
        // or lower, release from its end until the gain is back at 0.95. Both loops stop at the
        // end of their section, so a threshold never reached gives the section's full length.
        size_t attack = 0;
        while (burstStart + attack < burstEnd && g[burstStart + attack] > 0.8f)
            ++attack;
        size_t release = 0;
        while (burstEnd + release < g.size() && g[burstEnd + release] < 0.95f)
            ++release;
        return std::pair<size_t, size_t>(attack, release);
    };
    const auto fast = times(0, 0);
    const auto slowAttack = times(2, 0);
    const auto slowRelease = times(0, 2);
    EXPECT_LT(fast.first, slowAttack.first);
    EXPECT_LT(fast.second, slowRelease.second);
    // Shows that the fast attack really crossed the threshold and the loop did not merely run out
    // of tone.
    EXPECT_LT(fast.first, burstEnd - burstStart);
}

TEST(CPK4Algorithm, FollowerCoefficientsComeFromTheTables)
{
    CPK4Probe c(1, 1, 48000);
    auto cf = [](double i_f) { return DspOnePoleCoefficient(i_f, 48000.0); };
    c.SetAttack(1);
    c.SetRelease(2);
    std::array<double, 6> got = c.GetFollowerCoefficients();
    // Entries alternate attack and release for followers 1 to 3. Exact equality is possible
    // because both sides use the same coefficient function on the same corner frequencies.
    const std::array<double, 6> normal = {cf(8.2), cf(0.936025), cf(90.0), cf(1.58662), cf(5.3246), cf(0.0781363)};
    EXPECT_EQ(got, normal);
    c.SetLimit(true);
    got = c.GetFollowerCoefficients();
    const std::array<double, 6> limit = {cf(0.636305), cf(0.156248), cf(5.954825),
                                         cf(0.488269), cf(17.099542), cf(0.77019)};
    EXPECT_EQ(got, limit);
    // For small corners the coefficient is close to 2 pi f / fs: the fast
    // attack's first follower has a time constant of about 15 ms.
    c.SetLimit(false);
    c.SetAttack(0);
    EXPECT_NEAR(c.GetFollowerCoefficients()[0], 2.0 * c_pi * 10.7051 / 48000.0, 1e-5);
    // Indexes outside 0..2 are held to the table.
    c.SetAttack(7);
    EXPECT_EQ(c.GetAttackIndex(), 2);
    c.SetRelease(-1);
    EXPECT_EQ(c.GetReleaseIndex(), 0);
}

// The card variant overrides the coefficient setters; the attack and
// release settings must reach them through virtual calls.
class CRecordingPK4 : public CPK4Algorithm {
public:
    std::vector<std::string> m_calls;
    void SetAttackCoefficients(double a, double b) override
    {
        // Each override notes its name and then calls the base, so the settings still take effect
        // and only the order of the calls is observed.
        m_calls.push_back("attack");
        CPK4Algorithm::SetAttackCoefficients(a, b);
    }
    void SetRelease2Coefficient(double a) override
    {
        m_calls.push_back("release2");
        CPK4Algorithm::SetRelease2Coefficient(a);
    }
    void SetReleaseCoefficients(double a, double b, double r) override
    {
        m_calls.push_back("release");
        CPK4Algorithm::SetReleaseCoefficients(a, b, r);
    }
    void ApplyLimitCurve() override
    {
        m_calls.push_back("limit");
        CPK4Algorithm::ApplyLimitCurve();
    }
    void SetCompress(double g) override
    {
        m_calls.push_back("compress");
        CPK4Algorithm::SetCompress(g);
    }
};

TEST(CPK4Algorithm, SettingsReachTheOverridableSetters)
{
    CRecordingPK4 c;
    c.Initialize(1, 1, 44100, false);
    // Drops any calls made during Initialize, so that the lists below hold only what the setters
    // trigger.
    c.m_calls.clear();
    c.SetAttack(1);
    c.SetRelease(0);
    EXPECT_EQ(c.m_calls, (std::vector<std::string>{"attack", "release", "release2"}));
    c.m_calls.clear();
    c.SetLimit(true);
    // Entering limit mode applies the limit curve twice and then sets compress again, because the
    // detector gain for a given setting depends on the mode. Leaving it goes back through the
    // attack and release setters.
    EXPECT_EQ(c.m_calls, (std::vector<std::string>{"limit", "limit", "compress"}));
    c.m_calls.clear();
    c.SetLimit(false);
    EXPECT_EQ(c.m_calls, (std::vector<std::string>{"attack", "release", "release2", "compress"}));
}

TEST(CPK4Algorithm, OutputAndBlendMoveTowardTheirTargetsPerSample)
{
    CPK4Probe c(1, 1);
    const double s = c.GetSmoothing();
    EXPECT_DOUBLE_EQ(s, DspOnePoleCoefficient(100.0, 44100.0));
    c.SetOutput(2.0);
    c.SetBlend(0.25);
    EXPECT_DOUBLE_EQ(c.GetOutputGain(), 1.0);
    EXPECT_DOUBLE_EQ(c.GetBlend(), 1.0);
    // The distance to a target shrinks by the factor 1 - s in every frame, including the first,
    // which gives the closed forms below. With s near 0.014 the output gain is about 1.014 after
    // one frame and has about 1.4 percent of the way left after 300.
    for (int n = 1; n <= 300; ++n) {
        RunMono(c, {0.1f});
        ASSERT_NEAR(c.GetOutputGain(), 2.0 - std::pow(1.0 - s, n), 1e-12) << n;
        ASSERT_NEAR(c.GetBlend(), 0.25 + 0.75 * std::pow(1.0 - s, n), 1e-12) << n;
    }
    // Targets carry the card's 24-bit resolution.
    c.SetOutput(1.0 / 3.0);
    // The target is cut, not rounded, to a multiple of 2^-23: 8388608 / 3 is 2796202.67, so
    // 2796202 steps remain.
    EXPECT_EQ(c.GetOutputTarget(), std::trunc(8388608.0 / 3.0) / 8388608.0);
}

TEST(CPK4Algorithm, ListenCopiesTheSideChainToTheOutputs)
{
    {
        // Two channels and three inputs put the side chain in the third input.
        CPK4Probe c(2, 3);
        c.SetListen(true);
        std::vector<float> l(64, 0.9f), r(64, -0.9f), sc = Sine(64, 3000.0, 0.4), ol(64), orr(64);
        float* in[3] = {l.data(), r.data(), sc.data()};
        float* out[2] = {ol.data(), orr.data()};
        c.Process(in, out, 64, 2);
        EXPECT_EQ(ol, sc);
        EXPECT_EQ(orr, sc);
        // The peaks are read before TakeGain, which would start a new meter block.
        EXPECT_EQ(c.TakePeak(1), PeakOf(sc, 0));
        EXPECT_EQ(c.TakePeak(2), 0.0f);
        EXPECT_EQ(c.TakeGain(), 1.0f);
    }
    {
        // Without a side-chain buffer it listens to the input.
        CPK4Probe c(1, 1);
        c.SetListen(true);
        const std::vector<float> in = Sine(64, 3000.0, 0.4);
        EXPECT_EQ(RunMono(c, in), in);
        // Bypass wins over listen.
        c.SetFlag(true);
        const std::vector<float> out = RunMono(c, in);
        // Listen passes the input without delay and bypass delays it by one sample, so the second
        // output sample tells which of them is active.
        EXPECT_EQ(out[1], in[0]);
    }
}

TEST(CPK4Algorithm, BypassDelaysByOneSampleAcrossBlocks)
{
    CPK4Probe c(2, 2);
    c.SetCompress(10.0);
    c.SetFlag(true);
    std::vector<float> l = Sine(100, 700.0, 0.5), r = Sine(100, 900.0, 0.3);
    std::vector<float> ol(100), orr(100);
    // Four blocks of 25 frames make the delayed sample cross three block edges in each channel, so
    // a delay restarted per call would fail the comparison.
    for (int32_t start = 0; start < 100; start += 25) {
        float* in[2] = {l.data() + start, r.data() + start};
        float* out[2] = {ol.data() + start, orr.data() + start};
        c.Process(in, out, 25, 2);
        EXPECT_EQ(c.TakeGain(), 1.0f);
    }
    EXPECT_EQ(ol[0], 0.0f);
    for (size_t i = 1; i < 100; ++i) {
        ASSERT_EQ(ol[i], l[i - 1]);
        ASSERT_EQ(orr[i], r[i - 1]);
    }
    // An empty block still reports no reduction.
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    // With zero frames no gain is computed, yet the meter must still receive a value; otherwise
    // TakeGain would return 2.
    c.Process(in, out, 0, 2);
    EXPECT_EQ(c.TakeGain(), 1.0f);
}

TEST(CPK4Algorithm, MetersAreReductionThenOutputs)
{
    CPK4Probe c(2, 2);
    EXPECT_EQ(c.GetMeterCount(), 3);
    c.SetCompress(10.0);
    const int32_t n = c.GetBlockLength();
    std::vector<float> l = Sine(size_t(n) * 40, 1000.0, 0.9), r(l.size(), 0.0f), ol(l.size()), orr(l.size());
    float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    c.Process(in, out, int32_t(l.size()), 2);
    // Closes the meter block so that GetMeter can be compared with the peaks over the whole run.
    c.PushBlock(int32_t(l.size()));
    EXPECT_LT(c.GetMeter(0), 0.9f);
    EXPECT_FLOAT_EQ(c.GetMeter(1), PeakOf(ol, 0));
    // The right input is silent, but the control signal's low-pass is mixed
    // into both channels.
    EXPECT_FLOAT_EQ(c.GetMeter(2), PeakOf(orr, 0));
    EXPECT_GT(c.GetMeter(1), c.GetMeter(2));
    CPK4Probe mono(1, 1);
    EXPECT_EQ(mono.GetMeterCount(), 2);
}

TEST(CPK4Algorithm, ResetClearsSignalStateButKeepsTheSmoothedGains)
{
    CPK4Probe c(1, 1);
    c.SetCompress(10.0);
    c.SetOutput(3.0);
    RunMono(c, Sine(2000, 1000.0, 0.9));
    // Taken just before Reset, while the output gain may still be on its way to 3, so a Reset that
    // jumped to the target or back to 1 would be noticed.
    const double gain = c.GetOutputGain();
    ASSERT_GT(c.GetDetector(), 0.0);
    c.Reset();
    EXPECT_EQ(c.GetDetector(), 0.0);
    EXPECT_EQ(c.GetOutputGain(), gain);
    // A delayed sample that survived Reset would appear here as the first output.
    EXPECT_EQ(RunMono(c, {0.0f})[0], 0.0f);
}

TEST(CPK4Algorithm, ChannelCountChangesAndShortBlocksStayInsideTheBuffers)
{
    CPK4Probe c(2, 2);
    // A stereo instance handed a mono block runs the mono form.
    const std::vector<float> out = RunMono(c, Sine(64, 500.0, 0.5));
    EXPECT_EQ(out[0], 0.0f);
    c.OnChannelsChanged(1, 1);
    // The second output starts at 5, so finding zeros there proves that Process wrote them.
    std::vector<float> l(16, 0.5f), ol(16), o2(16, 5.0f);
    float* in[2] = {l.data(), l.data()};
    float* o[2] = {ol.data(), o2.data()};
    // A mono instance handed two outputs leaves the second silent.
    c.Process(in, o, 16, 2);
    for (float v : o2)
        ASSERT_EQ(v, 0.0f);
}

TEST(CPK4Algorithm, DspWords)
{
    CPK4Probe c(1, 1);
    // Full blend would be 2^23, one more than a signed 24-bit word can hold, so it is held at
    // 8388607.
    EXPECT_EQ(CPK4Algorithm::BlendWord(1.0), 8388607);
    EXPECT_EQ(CPK4Algorithm::BlendWord(0.0), 0);
    // Unity output is 2^17, which leaves a factor of 64 up to the end of the 24-bit range. The
    // largest output gain tested, 31 dB or about 35.5, therefore fits.
    EXPECT_EQ(CPK4Algorithm::OutputWord(1.0), 131072);
    const double maxOutput = std::pow(10.0, 31.0 / 20.0);
    EXPECT_EQ(CPK4Algorithm::OutputWord(maxOutput), int32_t(std::trunc(maxOutput * 131072.0)));
    c.SetCompress(10.0);
    EXPECT_EQ(c.CompressWord(), -655360);
    c.SetLimit(true);
    // Limit mode makes the word twelve times as large, as it does with the detector gain. At a
    // compress of 10 the magnitude is still below 2^23.
    EXPECT_EQ(c.CompressWord(), -7864320);
    c.SetCompress(0.0);
    EXPECT_EQ(c.CompressWord(), 0);

    const std::array<int32_t, 5> ap = CPK4Algorithm::BiquadWords(c.GetAllPass());
    EXPECT_EQ(ap[2], 4194304);  // b2 = 1, halved
    // The feedback coefficient is stored negated as well as halved; halving brings values between
    // -2 and 2 into the range of a fraction.
    EXPECT_EQ(ap[3], DspToFixed24(-0.5 * c.GetAllPass().m_a1));
    EXPECT_EQ(c.MixWord(), int32_t(std::trunc(-0.015 * 8388608.0)));

    const double dc = DspOnePoleCoefficient(17.229999542236328, 44100.0);
    // The input coefficient is small, so it is scaled up by 128 to keep more of its bits, while
    // the feedback part near 1 is stored unscaled.
    EXPECT_EQ(c.DCFilterWords(0), (std::array<int32_t, 2>{int32_t(std::trunc(dc * 128.0 * 8388608.0)),
                                                         int32_t(std::trunc((1.0 - dc) * 8388608.0))}));
    // The value passes through single precision before it is scaled and cut, and the expected word
    // must do the same to match to the last bit.
    const float slow = float(1.0 - DspOnePoleCoefficient(0.15, 44100.0));
    EXPECT_EQ(c.OnePoleFeedbackWord(CPK4Algorithm::c_dspSlowFrequency), int32_t(std::trunc(slow * 8388608.0)));
    EXPECT_EQ(c.SmoothingWord(), int32_t(std::trunc(double(float(c.GetSmoothing())) * 8388608.0)));

    // Follower coefficients are scaled by 2^50 and cut to a whole number: 0.1 gives
    // 112589990684262.4 before the cut.
    EXPECT_EQ(CPK4Algorithm::FollowerLong(0.1), int64_t(112589990684262));
    EXPECT_EQ(CPK4Algorithm::FollowerLong(0.0), 0);
}

TEST(CPK4Algorithm, FollowerOverflowIsTracedOnStandardError)
{
    // Limit mode's fastest coefficient at 44100 Hz still fits.
    CPK4Probe c(1, 1);
    c.SetLimit(true);
    c.SetAttack(0);
    for (double v : c.GetFollowerCoefficients())
        EXPECT_FALSE(CPK4Algorithm::FollowerOverflows(v));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CPK4Algorithm::TraceFollowerOverflow("A1", 0.1));
    // Scaled by 2^50, 0.125 is exactly 2^47, one more than the largest signed 48-bit number,
    // whereas 0.1 stays below it.
    EXPECT_TRUE(CPK4Algorithm::TraceFollowerOverflow("R3", 0.125));
    // The captured text must hold this line alone, so the coefficient that fits may not print
    // anything.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "OVERFLOW R3\n");
}

}  // namespace
