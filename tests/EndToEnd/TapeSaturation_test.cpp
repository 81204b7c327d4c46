// The tape saturation through the loaded bundle: 'satA' on the host CPU
// (the settled output of a constant input, no latency, the colour steps,
// saved state) and 'satM' on a simulated DSP card.
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/DSPCard.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/StateChunks.h"
#include "tests/EndToEnd/SetByText.h"

using zovud::FourCC;

namespace {

// The tests that follow render 'satA' on the host CPU; 'satM' is only placed on the simulated
// card, where its words are read back instead of audio.
constexpr uint32_t c_tone = FourCC("satA");
constexpr uint32_t c_card = FourCC("satM");

// One channel in, the first output channel back. A failed render is reported through EXPECT, since
// ASSERT cannot return from a function that yields a value.
std::vector<float> Render(hostsim::Instance& io_instance, const std::vector<float>& i_input)
{
    hostsim::Channels out;
    EXPECT_EQ(hostsim::RenderSignal(io_instance, {i_input}, out, 256), 0);
    return out.empty() ? std::vector<float>{} : out[0];
}

// The cubic soft clip.
double SoftClip(double i_a)
{
    // The cubic meets the limits smoothly: at 1 it gives 1.5 - 0.5 = 1 with slope 0.
    return i_a >= 1.0 ? 1.0 : i_a <= -1.0 ? -1.0 : 1.5 * i_a - 0.5 * i_a * i_a * i_a;
}

// Each test sets the sample rate itself, before it creates an instance. If loading throws, the
// fatal failure in SetUp keeps the test body from running.
struct TapeSaturation : ::testing::Test {
    void SetUp() override { ASSERT_NO_THROW(host.Load()); }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

TEST_F(TapeSaturation, AConstantInputSettlesToTheClippedLowPart)
{
    // The colour is varied but has no part in the expected value: a constant input must settle to
    // the same level whatever the colour.
    const struct {
        double x, drive, trim;
        const char* colour;
    } cases[] = {
        {0.3, 3.5, -3.0, "normal"}, {-0.2, 1.0, 0.0, "bright"}, {0.5, 10.0, -6.0, "medium"},
        {0.05, 10.0, -21.0, "normal"}, {2.0, 1.0, 0.0, "normal"},  // beyond full scale: clipped to 1 first
    };
    for (const int32_t rate : {44100, 96000}) {
        ASSERT_EQ(host.SetSampleRate(rate), 0);
        for (const auto& c : cases) {
            // A new instance for each case, so nothing left from the previous one reaches the
            // output.
            auto tone = host.CreateInstance(c_tone);
            e2e::SetByText(*tone, "Drive", std::to_string(c.drive));
            e2e::SetByText(*tone, "Trim", std::to_string(c.trim));
            e2e::SetByText(*tone, "Color", c.colour);
            // One second of input, of which only the last sample is compared.
            const std::vector<float> out = Render(*tone, std::vector<float>(size_t(rate), float(c.x)));
            // Drive 1 gives 0.8 and drive 10 gives 8. In the first case g is about 1.517, so the
            // clip sees 0.637 and returns 0.826; times o, about 0.496, that is 0.409.
            const double g = 0.8 * std::pow(10.0, (c.drive - 1.0) / 9.0);
            const double o = 0.7 * std::pow(10.0, c.trim / 20.0);
            const double x = std::fmax(-1.0, std::fmin(1.0, float(c.x)));
            EXPECT_NEAR(out.back(), SoftClip(1.4 * g * x) * o, 1e-6) << rate << " " << c.x << " " << c.colour;
        }
    }
}

TEST_F(TapeSaturation, NoLatencyReportedOrHeard)
{
    for (const int32_t rate : {44100, 192000}) {
        ASSERT_EQ(host.SetSampleRate(rate), 0);
        auto tone = host.CreateInstance(c_tone);
        // Starts at -1 so that a call which leaves it unwritten cannot pass for zero latency.
        int32_t latency = -1;
        ASSERT_EQ(hostsim::Latency(*tone, &latency), 0);
        EXPECT_EQ(latency, 0);
        std::vector<float> impulse(64, 0.0f);
        impulse[10] = 0.5f;
        const std::vector<float> out = Render(*tone, impulse);
        for (size_t n = 0; n < 10; ++n)
            EXPECT_EQ(out[n], 0.0f) << n;
        // The impulse must show in the very sample it enters at, after ten samples of exact
        // silence.
        EXPECT_GT(std::fabs(out[10]), 0.01f);
    }
}

TEST_F(TapeSaturation, TheColourStepsThroughItsThreeNames)
{
    ASSERT_EQ(host.SetSampleRate(48000), 0);
    auto tone = host.CreateInstance(c_tone);
    hostsim::InstanceControls controls(*tone);
    std::vector<float> noise(4096);
    uint32_t seed = 12345;
    for (float& v : noise) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits of the seed, centred and scaled to -0.5 up to just under 0.5. The fixed
        // seed gives every colour the same noise.
        v = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23) * 0.5f;
    }
    // Equal outputs collapse into one entry, so three entries mean that every pair of colours
    // differs.
    std::set<std::vector<float>> outputs;
    for (const char* colour : {"normal", "medium", "bright"}) {
        e2e::SetByText(*tone, "Color", colour);
        EXPECT_EQ(controls.ValueText(3, controls.Value(3)), colour);
        // Rendered on an untouched instance, so a difference comes from the colour and not from
        // earlier settings.
        auto fresh = host.CreateInstance(c_tone);
        e2e::SetByText(*fresh, "Color", colour);
        outputs.insert(Render(*fresh, noise));
    }
    EXPECT_EQ(outputs.size(), 3u);
}

TEST_F(TapeSaturation, SavedStateRestoresIntoAFreshInstance)
{
    ASSERT_EQ(host.SetSampleRate(44100), 0);
    auto tone = host.CreateInstance(c_tone);
    e2e::SetByText(*tone, "Drive", "7.4");
    e2e::SetByText(*tone, "Trim", "-12.5");
    e2e::SetByText(*tone, "Color", "bright");
    auto fresh = host.CreateInstance(c_tone);
    hostsim::RestoreState(*fresh, hostsim::SaveState(*tone));
    hostsim::InstanceControls a(*tone), b(*fresh);
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(a.Value(n), b.Value(n)) << n;
    std::vector<float> input(2048);
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = float(0.8 * std::sin(0.1 * double(n)));
    // Neither instance has rendered before, so both start alike and the samples must match
    // exactly.
    EXPECT_EQ(Render(*tone, input), Render(*fresh, input));
}

TEST_F(TapeSaturation, TheMonoCardWritesEightWordsAndTheDrivesEndWord)
{
    for (const int32_t rate : {44100, 96000, 192000}) {
        ASSERT_EQ(host.SetSampleRate(rate), 0);
        auto card = host.CreateInstance(c_card);
        hostsim::DSPCard dsp(*card);
        dsp.Place(0);
        EXPECT_EQ(dsp.Block(0).instanceWords, 8);
        // Ordered, so its last element is the highest word index written in block 0; 7 is the last
        // of the eight words.
        std::set<int32_t> words;
        for (const ZvDSPWrite& write : dsp.Writes())
            if (write.block == 0)
                words.insert(write.index);
        EXPECT_EQ(*words.rbegin(), 7) << rate;
        e2e::SetByText(*card, "Drive", "10");
        // -8388608 is -2^23, the lowest value of a signed 24-bit word, reached with the drive at
        // 10.
        EXPECT_EQ(dsp.Word(0, 3), -8388608);
        int32_t latency = 0;
        ASSERT_EQ(hostsim::Latency(*card, &latency), 0);
        EXPECT_EQ(latency, 2);
    }
}

} // namespace
