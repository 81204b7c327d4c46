#include "Effects/Distortion/CDistortionEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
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

TEST(CDistortionEngine, BeforeInitialisationItRendersSilence)
{
    CDistortionEngine engine;
    std::vector<float> in(64, 0.5f), out(64, 3.0f);
    engine.Process(in.data(), out.data(), 64);
    for (float y : out)
        EXPECT_EQ(y, 0.0f);
}

}  // namespace
