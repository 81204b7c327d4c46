#include "Effects/Limiter/CMaximizerEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double c_pi = std::numbers::pi;
constexpr int32_t c_full = 2147483647;

std::unique_ptr<CMaximizerEngine> MakeEngine(int32_t i_rate, double i_threshold, double i_ceiling)
{
    auto engine = std::make_unique<CMaximizerEngine>();
    engine->Initialize(i_rate);
    engine->SetThreshold(i_threshold);
    engine->SetCeiling(i_ceiling);
    return engine;
}

void ApplyMode(CMaximizerEngine& io_engine, int32_t i_mode, int32_t i_rate, float i_release = 1.0f)
{
    io_engine.ApplyModeSettings(*MaximizerModeSettings(i_mode, i_rate, i_release));
}

struct SStereo {
    std::vector<float> left, right;
};

SStereo Render(CMaximizerEngine& io_engine, const SStereo& i_in, int32_t i_block = 512)
{
    SStereo out{std::vector<float>(i_in.left.size(), 99.0f), std::vector<float>(i_in.left.size(), 99.0f)};
    for (size_t n = 0; n < i_in.left.size(); n += size_t(i_block)) {
        const int32_t frames = int32_t(std::min(i_in.left.size() - n, size_t(i_block)));
        const float* in[2] = {i_in.left.data() + n, i_in.right.data() + n};
        float* o[2] = {out.left.data() + n, out.right.data() + n};
        io_engine.ProcessSamples(in, o, frames);
    }
    return out;
}

SStereo Sine(size_t i_count, double i_freq, double i_amplitude, double i_fs, double i_rightShift = 0.3)
{
    SStereo s{std::vector<float>(i_count), std::vector<float>(i_count)};
    for (size_t n = 0; n < i_count; ++n) {
        s.left[n] = float(i_amplitude * std::sin(2.0 * c_pi * i_freq * double(n) / i_fs));
        s.right[n] = float(i_amplitude * std::sin(2.0 * c_pi * i_freq * double(n) / i_fs + i_rightShift));
    }
    return s;
}

struct SMeters {
    int32_t values[5] = {};
    char clips[5] = {};
    CMaximizerEngine::SMeterRead read;
};

SMeters ReadMeters(CMaximizerEngine& io_engine, int32_t i_channels = 2)
{
    SMeters m;
    m.read = io_engine.GetMeters(i_channels, m.values, m.clips);
    return m;
}

// Runs one chunk of silence with the editor attached and consumes its
// meter values: the targets of an engine set up before its threshold start
// at the threshold it had then (1.0), so its first samples apply K instead
// of K / T, which the first chunk reports as a reduction down to T.
void Settle(CMaximizerEngine& io_engine)
{
    io_engine.SetEditorAttached(true);
    const size_t chunk = size_t(io_engine.GetChunkLength());
    Render(io_engine, {std::vector<float>(chunk, 0.0f), std::vector<float>(chunk, 0.0f)}, int32_t(chunk));
    ReadMeters(io_engine);
}

TEST(CMaximizerEngine, SilenceGivesSilenceAndTheGainSettlesAtTheThreshold)
{
    auto engine = MakeEngine(44100, 0.1, 1.0);
    const SStereo out = Render(*engine, {std::vector<float>(4096, 0.0f), std::vector<float>(4096, 0.0f)});
    for (size_t n = 0; n < out.left.size(); ++n) {
        ASSERT_EQ(out.left[n], 0.0f);
        ASSERT_EQ(out.right[n], 0.0f);
    }
    EXPECT_NEAR(engine->GetGainDivisor(), 0.1f, 1e-6f);
}

TEST(CMaximizerEngine, BelowTheThresholdTheInputLeavesDelayedAndRaised)
{
    // Threshold -30 dB, ceiling 0 dB: +30 dB of make-up, N samples later,
    // with the program-dependent detector of every mode staying below.
    for (int32_t mode : {e_modeLoud, e_modeMellow, e_modeSmooth, e_modeVibrant}) {
        SCOPED_TRACE(mode);
        const double t = std::pow(10.0, -1.5);
        auto engine = MakeEngine(48000, t, 1.0);
        ApplyMode(*engine, mode, 48000);
        const SStereo in = Sine(9600, 440.0, 0.004, 48000.0);
        const SStereo out = Render(*engine, in);
        const int32_t n = engine->GetLatency();
        ASSERT_EQ(n, 64);
        for (size_t k = 1000; k < in.left.size(); ++k) {
            ASSERT_NEAR(out.left[k], in.left[k - size_t(n)] / t, 1e-5) << k;
            ASSERT_NEAR(out.right[k], in.right[k - size_t(n)] / t, 1e-5) << k;
        }
    }
}

TEST(CMaximizerEngine, OutputLagsByTheLookAheadAtEveryRate)
{
    struct {
        int32_t rate, lookAhead;
    } const cases[] = {{44100, 64}, {48000, 64}, {88200, 128}, {96000, 144}, {176400, 256}, {192000, 272}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        auto engine = MakeEngine(c.rate, 0.1, 1.0);
        EXPECT_EQ(engine->GetLatency(), c.lookAhead);
        EXPECT_EQ(engine->GetLookAhead(), c.lookAhead);
        SStereo in{std::vector<float>(1000, 0.0f), std::vector<float>(1000, 0.0f)};
        in.left[300] = 0.002f;
        in.right[301] = -0.003f;
        const SStereo out = Render(*engine, in, 97);
        for (size_t k = 0; k < out.left.size(); ++k) {
            const float expectedL = k == 300 + size_t(c.lookAhead) ? 0.02f : 0.0f;
            const float expectedR = k == 301 + size_t(c.lookAhead) ? -0.03f : 0.0f;
            ASSERT_NEAR(out.left[k], expectedL, 1e-5 * 0.03) << k;
            ASSERT_NEAR(out.right[k], expectedR, 1e-5 * 0.03) << k;
        }
    }
}

TEST(CMaximizerEngine, AFullScaleSampleIsMetByAGainRampOfTheLookAhead)
{
    // A quiet constant with one full-scale sample at s. From s on, every new
    // target is 1.0 instead of T, so the divisor at output frame k is
    // T + (k - s)(1 - T)/N, and the peak leaves at exactly the ceiling.
    const double t = 0.1, k = 0.5;
    auto engine = MakeEngine(44100, t, k);
    const size_t s = 2000;
    SStereo in{std::vector<float>(3000, 0.001f), std::vector<float>(3000, 0.001f)};
    in.left[s] = 1.0f;
    const SStereo out = Render(*engine, in);
    const int32_t n = engine->GetLatency();
    for (size_t f = s; f <= s + size_t(n); ++f) {
        const double g = t + double(f - s) * (1.0 - t) / n;
        const double x = f == s + size_t(n) ? 1.0 : 0.001;
        EXPECT_NEAR(out.left[f], x * k / g, 2e-6 * x * k / g) << f;
    }
    EXPECT_NEAR(out.left[s + size_t(n)], k, 1e-6);
    float peak = 0.0f;
    for (float y : out.left)
        peak = std::max(peak, std::fabs(y));
    EXPECT_LE(peak, float(k));
}

TEST(CMaximizerEngine, NeverExceedsTheCeilingOnLoudMaterial)
{
    const double ceiling = 0.9998779296875;
    for (int32_t rate : {44100, 48000, 96000, 192000}) {
        for (int32_t mode : {e_modeLoud, e_modeVibrant}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, mode " << mode);
            const double t = std::pow(10.0, -12.0 / 20.0);
            auto engine = MakeEngine(rate, t, ceiling);
            ApplyMode(*engine, mode, rate, 0.4f);
            std::mt19937 random(uint32_t(rate + mode));
            std::normal_distribution<float> noise(0.0f, 0.4f);
            SStereo in{std::vector<float>(size_t(rate)), std::vector<float>(size_t(rate))};
            for (size_t n = 0; n < in.left.size(); ++n) {
                const double env = (n / 2000) % 3 == 0 ? 3.0 : 0.3;  // bursts beyond full scale
                in.left[n] = float(env * (noise(random) + 0.5 * std::sin(0.05 * double(n))));
                in.right[n] = float(env * noise(random));
            }
            in.left[12345] = 40.0f;  // a wild spike
            const SStereo out = Render(*engine, in, 333);
            const size_t lag = size_t(engine->GetLatency());
            double previousDivisor = -1.0;
            float peak = 0.0f;
            for (size_t n = 0; n < out.left.size(); ++n) {
                ASSERT_LE(std::fabs(out.left[n]), float(ceiling)) << n;
                ASSERT_LE(std::fabs(out.right[n]), float(ceiling)) << n;
                peak = std::max(peak, std::fabs(out.left[n]));
                // Read back the divisor from the delayed input: it moves by
                // at most one target's change over N per sample, so the
                // ceiling is held by a smooth gain, not by clipping.
                if (n < lag)
                    continue;
                const float x = std::fmax(-1.0f, std::fmin(1.0f, in.left[n - lag]));
                if (std::fabs(x) < 0.05f) {
                    previousDivisor = -1.0;
                    continue;
                }
                const double divisor = double(x) * ceiling / double(out.left[n]);
                if (previousDivisor > 0.0) {
                    ASSERT_LE(std::fabs(divisor - previousDivisor), (1.0 - t) / double(lag) + 1e-4) << n;
                }
                previousDivisor = divisor;
            }
            EXPECT_GT(peak, 0.9f * float(ceiling));  // the limiter actually worked at the top
        }
    }
}

TEST(CMaximizerEngine, GainReductionMeterReadsTheDeepestChunk)
{
    const double t = 0.2, amplitude = 0.8;
    auto engine = MakeEngine(44100, t, 0.9998779296875);
    const SMeters startup = ReadMeters(*engine);
    EXPECT_EQ(startup.values[4], c_full);  // nothing processed yet
    Settle(*engine);
    Render(*engine, Sine(44100, 1000.0, amplitude, 44100.0), 700);
    const SMeters m = ReadMeters(*engine);
    EXPECT_TRUE(m.read.m_gainConsumed);
    EXPECT_EQ(m.read.m_count, 5);
    EXPECT_NEAR(double(m.values[4]) / c_full, t / amplitude, 0.01 * t / amplitude);
    // Level meters: the peaks since the last read, input and output.
    EXPECT_NEAR(double(m.values[0]) / c_full, amplitude, 0.002);
    EXPECT_NEAR(double(m.values[2]) / c_full, 0.9998779296875, 0.01);
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(m.clips[k], 0) << k;
    // Read again at once: nothing new.
    const SMeters again = ReadMeters(*engine);
    EXPECT_FALSE(again.read.m_gainConsumed);
    EXPECT_EQ(again.values[4], c_full);
    EXPECT_EQ(again.values[0], 0);
}

TEST(CMaximizerEngine, AResetStartsAtTheThresholdSoTheMeterReadsOnlyTheReductionApplied)
{
    for (const int32_t rate : {44100, 96000, 192000})
        for (const double t : {0.1, 0.5}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, threshold " << t);
            auto engine = MakeEngine(rate, t, 1.0);
            engine->SetEditorAttached(true);
            engine->Reset();
            EXPECT_EQ(engine->GetGainDivisor(), float(t));
            // Below the threshold: no reduction, the first chunks included.
            Render(*engine, Sine(size_t(rate) / 2, 1000.0, 0.5 * t, rate));
            const SMeters quiet = ReadMeters(*engine);
            EXPECT_TRUE(quiet.read.m_gainConsumed);
            EXPECT_GT(double(quiet.values[4]) / c_full, 0.9999);
            // Above it: the reduction the peaks call for, T / peak.
            Render(*engine, Sine(size_t(rate) / 2, 1000.0, 0.8, rate));
            const SMeters loud = ReadMeters(*engine);
            EXPECT_NEAR(double(loud.values[4]) / c_full, t / 0.8, 0.01 * t / 0.8);
            // A reset in the middle of loud material starts from silence:
            // nothing held from before leaves, the look-ahead's worth of
            // samples after it is silent and the ceiling holds.
            engine->Reset();
            const SStereo after = Render(*engine, Sine(size_t(rate) / 4, 1000.0, 0.8, rate));
            for (size_t n = 0; n < after.left.size(); ++n) {
                if (n < size_t(engine->GetLatency())) {
                    ASSERT_EQ(after.left[n], 0.0f) << n;
                }
                ASSERT_LE(std::fabs(after.left[n]), 1.0f) << n;
                ASSERT_LE(std::fabs(after.right[n]), 1.0f) << n;
            }
        }
}

TEST(CMaximizerEngine, WithoutAnEditorOneSlotKeepsTheMinimum)
{
    const double t = 0.25;
    auto engine = MakeEngine(44100, t, 1.0);
    Settle(*engine);
    engine->SetEditorAttached(false);
    Render(*engine, Sine(20000, 1000.0, 0.8, 44100.0));  // deep reduction
    Render(*engine, Sine(20000, 1000.0, 0.4, 44100.0));  // lighter
    for (int32_t read = 0; read < 3; ++read) {
        const SMeters m = ReadMeters(*engine);
        EXPECT_EQ(m.values[4], c_full);
        EXPECT_FALSE(m.read.m_gainConsumed);
    }
    engine->SetEditorAttached(true);
    Render(*engine, Sine(1024, 1000.0, 0.4, 44100.0), 1024);  // one chunk
    const SMeters m = ReadMeters(*engine);
    EXPECT_TRUE(m.read.m_gainConsumed);
    EXPECT_NEAR(double(m.values[4]) / c_full, t / 0.8, 0.01);  // the deep one, kept
}

TEST(CMaximizerEngine, AnUnreadRingWrapsAndReadsEmpty)
{
    auto engine = MakeEngine(44100, 0.25, 1.0);
    Settle(*engine);
    // One render call of 512 chunks: w comes round to r.
    const SStereo loud = Sine(size_t(engine->GetChunkLength()) * CMaximizerEngine::c_ringSize, 1000.0, 1.0, 44100.0);
    SStereo out{std::vector<float>(loud.left.size()), std::vector<float>(loud.left.size())};
    const float* in[2] = {loud.left.data(), loud.right.data()};
    float* o[2] = {out.left.data(), out.right.data()};
    engine->ProcessSamples(in, o, int32_t(loud.left.size()));
    const SMeters m = ReadMeters(*engine);
    EXPECT_FALSE(m.read.m_gainConsumed);
    EXPECT_EQ(m.values[4], c_full);
}

// A rate change starts the meter afresh: chunks finished before it and not
// yet read, and the slot being filled, are not shown after it. With or
// without an editor attached, a deep reduction at a low threshold, then a
// higher threshold and a new rate: the first read after shows the silence
// after the change (no reduction: the targets start at the new threshold),
// and chunks after it still count.
TEST(CMaximizerEngine, ARateChangeDropsTheUnreadReduction)
{
    for (const bool editor : {true, false}) {
        SCOPED_TRACE(editor ? "editor attached" : "no editor");
        auto engine = MakeEngine(44100, 0.1, 1.0);
        Settle(*engine);
        engine->SetEditorAttached(editor);
        Render(*engine, Sine(20000, 1000.0, 1.0, 44100.0));  // reduction to about 0.1, unread
        engine->SetThreshold(0.5);
        engine->Initialize(48000);
        engine->SetEditorAttached(true);
        const size_t chunk = size_t(engine->GetChunkLength());
        Render(*engine, {std::vector<float>(chunk, 0.0f), std::vector<float>(chunk, 0.0f)}, int32_t(chunk));
        const SMeters start = ReadMeters(*engine);
        EXPECT_TRUE(start.read.m_gainConsumed);
        EXPECT_GT(double(start.values[4]) / c_full, 0.9999);
        Render(*engine, Sine(4 * chunk, 1000.0, 0.8, 48000.0), int32_t(chunk));
        const SMeters loud = ReadMeters(*engine);
        EXPECT_TRUE(loud.read.m_gainConsumed);
        EXPECT_NEAR(double(loud.values[4]) / c_full, 0.5 / 0.8, 0.01);
        EXPECT_EQ(ReadMeters(*engine).values[4], c_full);
    }
}

TEST(CMaximizerEngine, FullScaleInputClipsTheInputMeters)
{
    auto engine = MakeEngine(44100, 1.0, 1.0);
    SStereo in{std::vector<float>(256, 1.5f), std::vector<float>(256, -0.5f)};
    const SStereo out = Render(*engine, in);
    SMeters m = ReadMeters(*engine);
    EXPECT_EQ(m.values[0], c_full);
    EXPECT_EQ(m.clips[0], 1);
    EXPECT_EQ(m.values[1], int32_t(0.5 * 2147483647.0));
    EXPECT_EQ(m.clips[1], 0);
    EXPECT_TRUE(m.read.m_clipped);
    // The clamped input leaves at the ceiling, not above.
    EXPECT_EQ(out.left.back(), 1.0f);

    // A one-channel read: input left, output left, gain.
    Render(*engine, in);
    m = ReadMeters(*engine, 1);
    EXPECT_EQ(m.read.m_count, 3);
    EXPECT_EQ(m.values[0], c_full);
    EXPECT_EQ(m.values[1], c_full);  // output left
    EXPECT_EQ(m.values[2], c_full);  // no reduction
}

TEST(CMaximizerEngine, InPlaceBuffersGiveTheSameResult)
{
    auto a = MakeEngine(48000, 0.3, 0.9);
    auto b = MakeEngine(48000, 0.3, 0.9);
    ApplyMode(*a, e_modeSmooth, 48000);
    ApplyMode(*b, e_modeSmooth, 48000);
    const SStereo in = Sine(5000, 300.0, 0.9, 48000.0);
    const SStereo expected = Render(*a, in, 256);
    SStereo shared = in;
    for (size_t n = 0; n < shared.left.size(); n += 256) {
        const int32_t frames = int32_t(std::min<size_t>(256, shared.left.size() - n));
        float* io[2] = {shared.left.data() + n, shared.right.data() + n};
        b->ProcessSamples(io, io, frames);
    }
    EXPECT_EQ(shared.left, expected.left);
    EXPECT_EQ(shared.right, expected.right);
}

TEST(CMaximizerEngine, TheEnvelopeDeepensTheReduction)
{
    // At the crossover the three followers each see about half the input,
    // so a mode's envelope rises above the peaks and reduces further than
    // the peak detector alone (which gives T / 0.3).
    const SStereo in = Sine(22050, 3161.4794921875, 0.3, 44100.0);
    auto peakOnly = MakeEngine(44100, 0.1, 1.0);
    auto withMode = MakeEngine(44100, 0.1, 1.0);
    ApplyMode(*withMode, e_modeSmooth, 44100);
    Settle(*peakOnly);
    Settle(*withMode);
    Render(*peakOnly, in);
    Render(*withMode, in);
    const int32_t grPeak = ReadMeters(*peakOnly).values[4];
    const int32_t grMode = ReadMeters(*withMode).values[4];
    EXPECT_NEAR(double(grPeak) / c_full, 0.1 / 0.3, 0.005);
    EXPECT_LT(double(grMode) / c_full, 0.9 * 0.1 / 0.3);
}

TEST(CMaximizerEngine, TailsAfterLoudMaterialHaveNoDenormals)
{
    auto engine = MakeEngine(44100, 0.5, 1.0);
    ApplyMode(*engine, e_modeLoud, 44100, 0.09f);
    Render(*engine, Sine(10000, 200.0, 1.0, 44100.0));
    const SStereo out = Render(*engine, {std::vector<float>(88200, 1e-30f), std::vector<float>(88200, 0.0f)});
    for (size_t n = 0; n < out.left.size(); ++n) {
        ASSERT_NE(std::fpclassify(out.left[n]), FP_SUBNORMAL) << n;
        ASSERT_NE(std::fpclassify(out.right[n]), FP_SUBNORMAL) << n;
    }
    EXPECT_NEAR(engine->GetGainDivisor(), 0.5f, 1e-6f);
}

TEST(CMaximizerEngine, ABadSampleLeavesOnlySilence)
{
    auto engine = MakeEngine(44100, 0.5, 1.0);
    ApplyMode(*engine, e_modeLoud, 44100);
    SStereo in = Sine(4000, 200.0, 0.3, 44100.0);
    in.left[100] = std::nanf("");
    const SStereo out = Render(*engine, in);
    for (size_t n = 0; n < out.left.size(); ++n)
        ASSERT_TRUE(std::isfinite(out.left[n])) << n;
    EXPECT_EQ(out.left[100 + size_t(engine->GetLatency())], 0.0f);
}

}  // namespace
