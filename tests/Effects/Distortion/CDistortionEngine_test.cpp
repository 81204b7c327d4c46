#include "Effects/Distortion/CDistortionEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double c_pi = std::numbers::pi;

// An engine set up the way the process applies its controls: drive, level,
// filter, feedback loop.
std::unique_ptr<CDistortionEngine> MakeEngine(int32_t i_rate, double i_drive = 3.0, double i_filter = 10.0,
                                              double i_level = 7.0, bool i_feedback = true)
{
    auto engine = std::make_unique<CDistortionEngine>();
    engine->Initialize(i_rate);
    const SDistortionDrive drive = DistortionDriveFromControl(i_drive);
    engine->SetDriveFilter(drive.m_damping, drive.m_frequency, drive.m_lowMix);
    engine->SetDrive(drive.m_gain, drive.m_bias);
    engine->SetLevel(DistortionLevelFromControl(i_level));
    const SDistortionTone tone = DistortionToneFromControl(i_filter, engine->GetWorkingRate());
    engine->SetToneFilter(tone.m_a1, tone.m_b0);
    engine->SetFeedbackLoop(i_feedback);
    return engine;
}

std::vector<float> Render(CDistortionEngine& io_engine, const std::vector<float>& i_in, int32_t i_block = 256)
{
    std::vector<float> out(i_in.size(), 99.0f);
    for (size_t n = 0; n < i_in.size(); n += size_t(i_block)) {
        const int32_t frames = int32_t(std::min(i_in.size() - n, size_t(i_block)));
        io_engine.Process(i_in.data() + n, out.data() + n, frames);
    }
    return out;
}

bool Subnormal(float i_x)
{
    return std::fpclassify(i_x) == FP_SUBNORMAL;
}

TEST(CDistortionEngine, SilenceLeavesOnlyADecayingBiasThatEndsInSilence)
{
    // The default settings with the feedback loop running, and the hottest
    // settings without it (with it, full drive sings on its own: that is
    // what the feedback suppression is for).
    struct {
        int32_t rate;
        double drive, filter, level;
        bool feedback;
    } const cases[] = {{44100, 3.0, 10.0, 7.0, true}, {96000, 3.0, 10.0, 7.0, true},
                       {44100, 11.0, 11.0, 11.0, false}, {192000, 11.0, 11.0, 11.0, false}};
    for (const auto& c : cases) {
        const int32_t rate = c.rate;
        SCOPED_TRACE(testing::Message() << rate << " Hz, drive " << c.drive);
        auto engine = MakeEngine(rate, c.drive, c.filter, c.level, c.feedback);
        const std::vector<float> out = Render(*engine, std::vector<float>(size_t(rate) * 3, 0.0f));
        float early = 0.0f;
        for (size_t n = 0; n < 2000; ++n)
            early = std::max(early, std::fabs(out[n]));
        EXPECT_GT(early, 0.0f);  // the bias step reaches the output at first
        for (size_t n = 0; n < out.size(); ++n) {
            ASSERT_TRUE(std::isfinite(out[n]));
            ASSERT_FALSE(Subnormal(out[n])) << n;
        }
        for (size_t n = out.size() - 1000; n < out.size(); ++n)
            ASSERT_LT(std::fabs(out[n]), 1e-6f) << n;
        if (c.feedback) {
            // The feedback loop has settled on a constant.
            std::vector<float> more(64, 0.0f), sink(64);
            const double s = engine->GetFeedbackState();
            engine->Process(more.data(), sink.data(), 64);
            EXPECT_NEAR(engine->GetFeedbackState(), s, 1e-9);
            EXPECT_NE(s, 0.0);
        } else {
            EXPECT_EQ(engine->GetFeedbackState(), 0.0);
        }
    }
}

TEST(CDistortionEngine, LoudInputIsClampedAndMetered)
{
    auto engine = MakeEngine(48000, 11.0, 11.0, 11.0, false);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-4.0f, 4.0f);
    std::vector<float> in(48000);
    for (float& x : in)
        x = noise(random);
    const std::vector<float> out = Render(*engine, in);
    float peak = 0.0f;
    for (float y : out) {
        ASSERT_LE(std::fabs(y), 1.0f);
        peak = std::max(peak, std::fabs(y));
    }
    EXPECT_EQ(peak, 1.0f);  // the level drives it into the output clip

    // The first read finds nothing yet and asks for the peak; the next block
    // hands over the peak since the start, the one after only its own.
    int32_t value = -1;
    bool clip = true;
    engine->GetMeters(&value, &clip);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(clip);
    std::vector<float> quiet(512, 0.0f), sink(512);
    engine->Process(quiet.data(), sink.data(), 512);
    engine->GetMeters(&value, &clip);
    EXPECT_EQ(value, 2147483647);
    engine->GetMeters(&value, &clip);
    EXPECT_EQ(value, 2147483647);  // no render in between: the same held peak
    engine->Process(quiet.data(), sink.data(), 512);
    engine->GetMeters(&value, &clip);
    float quietPeak = 0.0f;
    for (float y : sink)
        quietPeak = std::max(quietPeak, std::fabs(y));
    EXPECT_EQ(value, int32_t(double(quietPeak) * 2147483647.0));
    EXPECT_LT(value, 2147483647);
}

TEST(CDistortionEngine, GainsGlideFromZeroToTheirTargets)
{
    auto engine = MakeEngine(44100);
    const double target = DistortionLevelFromControl(7.0);
    const double driveTarget = DistortionDriveFromControl(3.0).m_gain;
    const double c = 35.28 / 44100.0;
    std::vector<float> in(1234, 0.0f), out(1234);
    engine->Process(in.data(), out.data(), 1234);
    EXPECT_NEAR(engine->GetLevel(), target * (1.0 - std::pow(1.0 - c, 1234.0)), 1e-9);
    EXPECT_NEAR(engine->GetDriveGain(), driveTarget * (1.0 - std::pow(1.0 - c, 1234.0)), 1e-12);
    // About 28 ms to 63 %.
    EXPECT_NEAR(1.0 / c / 44100.0, 0.02834, 0.0001);
}

TEST(CDistortionEngine, StartedAtRestItGivesSilenceForSilenceFromTheFirstSample)
{
    // Full drive with the loop on among them: once kicked it sings, so a
    // start that kicks it is heard for as long as the silence lasts.
    struct {
        int32_t rate;
        double drive;
        bool feedback;
    } const cases[] = {{44100, 3.0, true}, {44100, 11.0, true}, {48000, 1.0, true}, {44100, 11.0, false},
                       {96000, 8.0, true}, {96000, 11.0, false}, {192000, 11.0, true}, {192000, 3.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, drive " << c.drive << (c.feedback ? "" : ", loop off"));
        auto engine = MakeEngine(c.rate, c.drive, 10.0, 11.0, c.feedback);
        engine->StartAtRest();
        EXPECT_EQ(engine->GetDriveGain(), DistortionDriveFromControl(c.drive).m_gain);
        EXPECT_EQ(engine->GetLevel(), DistortionLevelFromControl(11.0));
        const std::vector<float> out = Render(*engine, std::vector<float>(size_t(c.rate), 0.0f), 333);
        float peak = 0.0f;
        for (float y : out)
            peak = std::max(peak, std::fabs(y));
        EXPECT_LT(peak, 1e-5f);  // -100 dBFS
        if (!c.feedback || c.drive > 8.0)
            continue;
        // Where it starts is where the loop settles on its own: an engine
        // left to glide from nothing through seconds of silence ends there.
        auto settled = MakeEngine(c.rate, c.drive, 10.0, 11.0, c.feedback);
        Render(*settled, std::vector<float>(size_t(c.rate) * 3, 0.0f));
        EXPECT_NEAR(engine->GetFeedbackState(), settled->GetFeedbackState(),
                    1e-6 * std::fabs(settled->GetFeedbackState()));
        EXPECT_NE(settled->GetFeedbackState(), 0.0);
    }
}

TEST(CDistortionEngine, LatencyFollowsTheRate)
{
    for (int32_t rate : {44100, 48000, 88200, 96000, 176400, 192000}) {
        CDistortionEngine engine;
        EXPECT_EQ(engine.GetLatency(), 0);
        engine.Initialize(rate);
        EXPECT_EQ(engine.GetLatency(), rate < 50000 ? 77 : 12) << rate;
        EXPECT_EQ(engine.UsesLowRateLoop(), rate < 50000);
        // The stage's coefficients are designed for the rate it runs at.
        EXPECT_DOUBLE_EQ(engine.GetWorkingRate(), double(rate) * (rate < 50000 ? 8 : 4));
    }
}

TEST(CDistortionEngine, SwitchingTheFeedbackLoopOffClearsItAtOnce)
{
    auto engine = MakeEngine(44100, 8.0);
    std::vector<float> in(4410), out(4410);
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = float(0.8 * std::sin(2.0 * c_pi * 110.0 * double(n) / 44100.0));
    engine->Process(in.data(), out.data(), int32_t(in.size()));
    EXPECT_NE(engine->GetFeedbackState(), 0.0);
    engine->SetFeedbackLoop(false);
    engine->Process(in.data(), out.data(), 1);
    EXPECT_EQ(engine->GetFeedbackState(), 0.0);
}

TEST(CDistortionEngine, ABadSampleDoesNotSilenceTheEngineForGood)
{
    auto engine = MakeEngine(44100);
    std::vector<float> in(8192);
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = float(0.5 * std::sin(2.0 * c_pi * 440.0 * double(n) / 44100.0));
    in[100] = std::nanf("");
    in[200] = INFINITY;
    const std::vector<float> out = Render(*engine, in);
    float late = 0.0f;
    for (size_t n = 0; n < out.size(); ++n) {
        ASSERT_TRUE(std::isfinite(out[n])) << n;
        if (n > 4096)
            late = std::max(late, std::fabs(out[n]));
    }
    EXPECT_GT(late, 0.01f);
}

TEST(CDistortionEngine, NonFiniteSamplesAreTakenAsSilenceOrFullScale)
{
    std::vector<float> in(4096);
    for (size_t n = 0; n < in.size(); ++n)
        in[n] = float(0.5 * std::sin(2.0 * c_pi * 440.0 * double(n) / 44100.0));
    std::vector<float> reference = in;
    in[100] = std::nanf("");
    reference[100] = 0.0f;
    in[200] = INFINITY;
    reference[200] = 1.0f;
    in[300] = -INFINITY;
    reference[300] = -1.0f;
    const std::vector<float> out = Render(*MakeEngine(44100), in);
    const std::vector<float> expected = Render(*MakeEngine(44100), reference);
    for (size_t n = 0; n < out.size(); ++n)
        ASSERT_EQ(out[n], expected[n]) << n;
}

// The loop works in runs, pipelines its filters across the host samples of
// a run and groups the decimators' outputs, all cut where the host's block
// is cut: none of it may show in the output. Noise with full-scale bursts at
// a hard drive, with the feedback loop on, and with it switched off half-way
// (a block that starts with the loop off and cleared takes a path without
// it, which must give what the full loop gives there).
TEST(CDistortionEngine, OutputDoesNotDependOnTheHostBlockSize)
{
    static constexpr size_t c_switch = 3000;
    const auto render = [](int32_t i_rate, const std::vector<float>& i_in, int32_t i_block, bool i_switchOff) {
        auto engine = MakeEngine(i_rate, 9.0);
        std::vector<float> out(i_in.size(), 99.0f);
        for (size_t n = 0; n < i_in.size();) {
            if (i_switchOff && n == c_switch)
                engine->SetFeedbackLoop(false);
            const size_t end = n < c_switch ? std::min(c_switch, n + size_t(i_block)) : n + size_t(i_block);
            const size_t frames = std::min(i_in.size(), end) - n;
            engine->Process(i_in.data() + n, out.data() + n, int32_t(frames));
            n += frames;
        }
        return out;
    };
    for (int32_t rate : {44100, 96000}) {
        for (bool switchOff : {false, true}) {
            SCOPED_TRACE(std::to_string(rate) + (switchOff ? ", loop switched off" : ", loop on"));
            std::mt19937 rng(17);
            std::uniform_real_distribution<float> noise(-0.6f, 0.6f);
            std::vector<float> in(6000);
            for (size_t n = 0; n < in.size(); ++n)
                in[n] = (n / 500) % 4 == 3 ? (n % 2 ? 1.0f : -1.0f) : noise(rng);
            const std::vector<float> reference = render(rate, in, 4096, switchOff);
            for (int32_t block : {1, 2, 3, 4, 5, 7, 63, 64, 65, 173, 512}) {
                const std::vector<float> out = render(rate, in, block, switchOff);
                for (size_t n = 0; n < in.size(); ++n)
                    ASSERT_EQ(out[n], reference[n]) << "block " << block << ", sample " << n;
            }
        }
    }
}

TEST(CDistortionEngine, BeforeInitialisationItRendersSilence)
{
    CDistortionEngine engine;
    std::vector<float> in(64, 0.5f), out(64, 3.0f);
    engine.Process(in.data(), out.data(), 64);
    for (float y : out)
        EXPECT_EQ(y, 0.0f);
}

}  // namespace

namespace {

// The drive stage written out in the order of its equations, run through
// the resampling chain (which its own tests hold against plain
// convolutions): the engine groups the stage's sums around its feedback
// loop, so the two may differ by rounding only.
class CPlainPedal {
public:
    CPlainPedal(int32_t i_rate, const SDistortionDrive& i_drive, const SDistortionTone& i_tone, double i_level)
        : m_drive(i_drive), m_tone(i_tone), m_levelTarget(i_level)
    {
        const double fw = DistortionWorkingRate(i_rate);
        m_f = 2.0 * std::sin(c_pi * i_drive.m_frequency / fw);
        m_feedback = DistortionFeedbackCoefficients(fw);
        m_r = DistortionDCCoefficient(i_rate);
        m_glide = 35.28 / double(i_rate);
        m_lowRate = i_rate <= c_distortionLowRateLimit;
        m_chain.Initialize();
    }

    float Sample(float i_x)
    {
        m_gain += (m_drive.m_gain - m_gain) * m_glide;
        m_level += (m_levelTarget - m_level) * m_glide;
        auto stage = [this](double i_u) { return Stage(i_u); };
        const double o = m_lowRate ? m_chain.LowRateSample(i_x, stage) : m_chain.HighRateSample(i_x, stage);
        return float(std::clamp(o * m_level, -1.0, 1.0));
    }

    void SwitchFeedbackOff() { m_feedback = SDistortionFeedback{0.0, 0.0}; }

private:
    double Stage(double i_x)
    {
        const double u = i_x - m_s * 0.00390625;
        const double h = -0.5 * std::clamp(u, -1.0, 1.0);
        m_low = m_low + m_f * m_band;
        m_band = m_band + (-m_f * m_drive.m_damping) * ((1.0 / m_drive.m_damping) * m_low + m_band + h);
        const double w = DistortionWaveshape((m_band + m_drive.m_lowMix * m_low) * m_gain + m_drive.m_bias);
        m_v = m_feedback.m_k1 * m_v + (w - m_s) * m_feedback.m_k2;
        m_s = m_feedback.m_k1 * m_s + m_v * m_feedback.m_k2;
        const double z = w - m_w1 + m_r * m_z1;
        m_w1 = w;
        m_z1 = z;
        const double t = m_tone.m_b0 * z + m_tone.m_b0 * m_t1 + m_tone.m_a1 * m_t;
        m_t1 = z;
        m_t = t;
        return t;
    }

    SDistortionDrive m_drive;
    SDistortionTone m_tone;
    SDistortionFeedback m_feedback{};
    CDistortionResampler m_chain;
    double m_levelTarget, m_f = 0.0, m_r = 0.0, m_glide = 0.0;
    bool m_lowRate = true;
    double m_gain = 0.0, m_level = 0.0;
    double m_low = 0.0, m_band = 0.0, m_v = 0.0, m_s = 0.0, m_w1 = 0.0, m_z1 = 0.0, m_t1 = 0.0, m_t = 0.0;
};

struct SPedalCase {
    const char* name;
    int32_t rate;
    double drive;
    float (*sample)(size_t, std::mt19937&);
};

float PedalNoise(size_t, std::mt19937& io_rng) { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(io_rng); }
float PedalImpulses(size_t i_n, std::mt19937&) { return i_n % 211 == 3 ? 1.0f : (i_n % 307 == 0 ? -1.0f : 0.0f); }
float PedalFullScale(size_t i_n, std::mt19937&) { return (i_n / 37) % 2 ? 1.0f : -1.0f; }

class CDistortionEngineReference : public ::testing::TestWithParam<SPedalCase> {};

TEST_P(CDistortionEngineReference, MatchesTheStageWrittenPlainlyWithinRounding)
{
    const SPedalCase c = GetParam();
    auto engine = MakeEngine(c.rate, c.drive, 6.0, 9.0, true);
    CPlainPedal plain(c.rate, DistortionDriveFromControl(c.drive),
                      DistortionToneFromControl(6.0, engine->GetWorkingRate()), DistortionLevelFromControl(9.0));
    std::mt19937 rng(3);
    std::vector<float> in(size_t(c.rate) / 4);
    for (float& x : in)
        x = c.sample(size_t(&x - in.data()), rng);
    const std::vector<float> out = Render(*engine, in, 173);
    double worst = 0.0, peak = 0.0;
    for (size_t n = 0; n < in.size(); ++n) {
        const double r = plain.Sample(in[n]);
        peak = std::max(peak, std::fabs(r));
        worst = std::max(worst, std::fabs(double(out[n]) - r));
    }
    ASSERT_GT(peak, 0.05);
    EXPECT_LE(worst, 1e-6 * peak);
}

// Switched off while it holds a state, the loop still feeds that state into
// the next working-rate sample; the engine takes its path without the loop
// only once the states are cleared.
TEST(CDistortionEngineReference, FeedbackSwitchedOffMidStreamMatchesThePlainStage)
{
    for (int32_t rate : {44100, 96000}) {
        SCOPED_TRACE(rate);
        auto engine = MakeEngine(rate, 8.0, 6.0, 9.0, true);
        CPlainPedal plain(rate, DistortionDriveFromControl(8.0), DistortionToneFromControl(6.0, engine->GetWorkingRate()),
                          DistortionLevelFromControl(9.0));
        std::mt19937 rng(5);
        std::vector<float> in(8000);
        for (float& x : in)
            x = PedalNoise(0, rng);
        constexpr size_t c_switch = 4000;
        std::vector<float> out(in.size());
        engine->Process(in.data(), out.data(), int32_t(c_switch));
        ASSERT_NE(engine->GetFeedbackState(), 0.0);
        engine->SetFeedbackLoop(false);
        for (size_t n = c_switch; n < in.size(); n += 7)
            engine->Process(in.data() + n, out.data() + n, int32_t(std::min<size_t>(7, in.size() - n)));
        double worst = 0.0, peak = 0.0;
        for (size_t n = 0; n < in.size(); ++n) {
            if (n == c_switch)
                plain.SwitchFeedbackOff();
            const double r = plain.Sample(in[n]);
            peak = std::max(peak, std::fabs(r));
            worst = std::max(worst, std::fabs(double(out[n]) - r));
        }
        ASSERT_GT(peak, 0.05);
        EXPECT_LE(worst, 1e-6 * peak);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, CDistortionEngineReference,
    ::testing::Values(SPedalCase{"Noise44k", 44100, 8.0, PedalNoise}, SPedalCase{"Impulses44k", 44100, 3.0, PedalImpulses},
                      SPedalCase{"FullScale44k", 44100, 11.0, PedalFullScale},
                      SPedalCase{"Noise96k", 96000, 3.0, PedalNoise}, SPedalCase{"Impulses96k", 96000, 11.0, PedalImpulses},
                      SPedalCase{"FullScale96k", 96000, 8.0, PedalFullScale},
                      SPedalCase{"Noise192k", 192000, 11.0, PedalNoise},
                      SPedalCase{"Impulses192k", 192000, 8.0, PedalImpulses},
                      SPedalCase{"FullScale192k", 192000, 3.0, PedalFullScale}),
    [](const ::testing::TestParamInfo<SPedalCase>& i_info) { return std::string(i_info.param.name); });

}  // namespace
