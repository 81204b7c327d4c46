// The distortion pedal through the loaded bundle: 'dpV3' on the host CPU
// (latency reported and measured, loud and silent input, the feedback
// suppression against the host's transport, saved state) and 'dpM3' on a
// simulated DSP card.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/DSPCard.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/StateChunks.h"
#include "tests/EndToEnd/SetByText.h"
#include "HostToolRun.h"

using zovud::FourCC;

namespace {

// The fixture tests create instances by these IDs, while the command tests below pass 'dpV3' as
// text to --type, so a renamed type has to be changed in both places.
constexpr uint32_t c_pedal = FourCC("dpV3");
constexpr uint32_t c_card = FourCC("dpM3");

// Plays a one-channel signal through the instance and returns the first output channel. A failed
// render is recorded with EXPECT, since ASSERT needs a function that returns void; with no output
// channel the result is an empty vector.
std::vector<float> Render(hostsim::Instance& io_instance, const std::vector<float>& i_input)
{
    hostsim::Channels out;
    EXPECT_EQ(hostsim::RenderSignal(io_instance, {i_input}, out, 512), 0);
    return out.empty() ? std::vector<float>{} : out[0];
}

// Each test gets its own host, loaded in SetUp because a failed ASSERT there keeps the test body
// from running. No sample rate is set here, so each test sets one before it creates an instance.
struct Distortion : ::testing::Test {
    void SetUp() override { ASSERT_NO_THROW(host.Load()); }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

TEST_F(Distortion, ATwentyDecibelSineStaysWithinFullScale)
{
    // One rate from each side of the 48 kHz boundary at which the pedal's latency changes.
    for (const int32_t rate : {44100, 96000}) {
        ASSERT_EQ(host.SetSampleRate(rate), 0);
        auto pedal = host.CreateInstance(c_pedal);
        e2e::SetByText(*pedal, "Drive", "11");
        e2e::SetByText(*pedal, "Level", "11");
        std::vector<float> sine(size_t(rate) / 2);
        // An amplitude of 10 is 20 * log10(10) = 20 dB above full scale.
        for (size_t n = 0; n < sine.size(); ++n)
            sine[n] = float(10.0 * std::sin(2.0 * 3.14159265358979 * 220.0 * double(n) / rate));
        const std::vector<float> out = Render(*pedal, sine);
        float peak = 0.0f;
        for (const float v : out) {
            // Checked ahead of the peak, because std::max(peak, NaN) keeps the old peak and a NaN
            // would go unnoticed.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f) << rate;
        EXPECT_GT(peak, 0.9f) << rate;  // level 11 drives it to the clamp
    }
}

TEST_F(Distortion, SilenceAfterAPassageDecaysToNothing)
{
    ASSERT_EQ(host.SetSampleRate(44100), 0);
    auto pedal = host.CreateInstance(c_pedal);
    // Two seconds, 88200 samples: the sine fills the first 22050 and the rest is silence. The
    // decay check starts at 66150, one second after the sine ends.
    std::vector<float> input(44100 * 2, 0.0f);
    for (size_t n = 0; n < 22050; ++n)
        input[n] = float(0.8 * std::sin(0.07 * double(n)));
    const std::vector<float> out = Render(*pedal, input);
    // The bias leaves a constant the DC blocker removes; one second on,
    // nothing is left but silence.
    for (size_t n = 44100 + 22050; n < out.size(); ++n)
        ASSERT_LT(std::fabs(out[n]), 1e-7f) << n;
    // Stricter than the loop: a residue of 1e-30 would pass the 1e-7 limit but fail here, so the
    // tail has to reach exact zero.
    EXPECT_EQ(out.back(), 0.0f);
}

TEST_F(Distortion, SavedStateRestoresIntoAFreshInstance)
{
    ASSERT_EQ(host.SetSampleRate(48000), 0);
    auto pedal = host.CreateInstance(c_pedal);
    e2e::SetByText(*pedal, "Drive", "8.5");
    e2e::SetByText(*pedal, "Feedback Supression", "Transport");
    const std::vector<hostsim::StateChunk> state = hostsim::SaveState(*pedal);
    auto fresh = host.CreateInstance(c_pedal);
    hostsim::RestoreState(*fresh, state);
    hostsim::InstanceControls a(*pedal), b(*fresh);
    for (int32_t n = 1; n <= 4; ++n)
        EXPECT_EQ(a.Value(n), b.Value(n)) << n;
    std::vector<float> input(4096);
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = float(0.5 * std::sin(0.02 * double(n)));
    // Equal control values alone would not show that the restored settings reach the audio. Exact
    // equality can be asked for because neither instance has rendered before, so both start
    // without earlier signal.
    EXPECT_EQ(Render(*pedal, input), Render(*fresh, input));
}

TEST_F(Distortion, TheCardWritesItsTableAndLatencyByRateClass)
{
    for (const int32_t rate : {44100, 48000, 88200, 192000}) {
        ASSERT_EQ(host.SetSampleRate(rate), 0);
        auto card = host.CreateInstance(c_card);
        hostsim::DSPCard dsp(*card);
        dsp.Place(0);
        // 48000 itself belongs to the low class.
        const bool lowRate = rate <= 48000;
        EXPECT_EQ(dsp.Block(1).sharedWords, lowRate ? 492 : 106) << rate;
        const std::vector<int64_t> table = dsp.ReadBlock(1, false);
        EXPECT_EQ(table[0], 16);
        EXPECT_EQ(table[1], 10);
        // The rate class decides both the entry and its value: at 48000 table[4] must hold 128, at
        // 88200 table[2] must hold 8. Entries 0 and 1 are the same in both classes.
        EXPECT_EQ(table[lowRate ? 4 : 2], lowRate ? 128 : 8) << rate;
        int32_t latency = 0;
        ASSERT_EQ(hostsim::Latency(*card, &latency), 0);
        auto pedal = host.CreateInstance(c_pedal);
        int32_t hostLatency = 0;
        ASSERT_EQ(hostsim::Latency(*pedal, &hostLatency), 0);
        // The host CPU pedal at the same rate is the reference. With the 77 and 12 samples
        // expected of it below, the card reports 79 and 14.
        EXPECT_EQ(latency, hostLatency + 2) << rate;
    }
}

// ---- Through zovud-host ----

struct DistortionCommand : ::testing::Test {
    hosttooltest::ScratchFolder folder{"zovud-qhz"};
    // The output of zovud-host process for the input and extra arguments.
    std::vector<float> Process(const std::vector<float>& i_input, int i_rate, std::vector<std::string> i_extra)
    {
        // Every call writes the same two files, so a test compares the returned samples, not the
        // files.
        const std::string in = folder / "in.wav", out = folder / "out.wav";
        hosttooltest::WriteFloatWav(in, i_input, i_rate);
        std::vector<std::string> arguments = {"process", "--type", "dpV3", "--in", in, "--out", out};
        arguments.insert(arguments.end(), i_extra.begin(), i_extra.end());
        const hosttooltest::HostRun run = hosttooltest::RunZovudHost(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        last = run;
        return hosttooltest::ReadSamples(out);
    }
    // The latest run, kept because Process returns only samples. The next Process call overwrites
    // it, so its text has to be read before then.
    hosttooltest::HostRun last;
};

TEST_F(DistortionCommand, ItsLatencyIsReportedAndSeenInTheRawOutput)
{
    for (const int rate : {44100, 48000, 88200, 96000, 176400, 192000}) {
        const int32_t latency = rate <= 48000 ? 77 : 12;
        // An impulse well after the gains have glided up, through the widest
        // settings (drive 1: the drive filter's highest corner and heaviest
        // damping; filter 11: the tone's highest corner), where the filters
        // add least delay of their own.
        const size_t at = size_t(rate) / 2;
        // The 2048 samples after the impulse leave room for the longest delay, 77. At 44100 the
        // impulse sits at 22050 of 24098 samples.
        std::vector<float> input(at + 2048, 0.0f);
        input[at] = 0.5f;
        const std::vector<std::string> widest = {"--set", "Drive=1", "--set", "Filter=11"};
        std::vector<std::string> keep = widest;
        keep.push_back("--keep-latency");
        const std::vector<float> raw = Process(input, rate, keep);
        EXPECT_NE(last.out.find("latency " + std::to_string(latency) + " samples, kept"), std::string::npos)
            << last.out;
        ASSERT_EQ(raw.size(), input.size());
        // The largest magnitude counts, so an inverted impulse is found too. At 44100 a peak at
        // 22126 gives a delay of 76, which passes, as does 77; a peak later than the reported
        // latency fails.
        const auto peak = std::max_element(raw.begin() + long(at), raw.end(),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        const int32_t delay = int32_t(peak - raw.begin()) - int32_t(at);
        EXPECT_GE(delay, latency - 1) << rate;
        EXPECT_LE(delay, latency) << rate;
        // Compensated, the output lines up with the input.
        const std::vector<float> aligned = Process(input, rate, widest);
        ASSERT_EQ(aligned.size(), input.size());
        // Stops where the raw output runs out: at 44100 aligned[0] is compared with raw[77] and
        // aligned[24020] with raw[24097], the last sample.
        for (size_t n = 0; n + size_t(latency) < raw.size(); ++n)
            ASSERT_EQ(aligned[n], raw[n + size_t(latency)]) << rate << " frame " << n;
    }
}

TEST_F(DistortionCommand, TransportModeFollowsTheHostsTransport)
{
    std::vector<float> input(44100);
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = float(0.9 * std::sin(0.03 * double(n)));
    const std::vector<std::string> drive = {"--set", "Drive=11"};
    // Each call is a separate run of the tool, so no signal carries over and outputs can be
    // compared exactly.
    auto with = [&](const std::string& i_mode, std::vector<std::string> i_more) {
        std::vector<std::string> arguments = drive;
        arguments.insert(arguments.end(), {"--set", "Feedback Supression=" + i_mode});
        arguments.insert(arguments.end(), i_more.begin(), i_more.end());
        return Process(input, 44100, arguments);
    };
    // The two references: suppression off, and suppression on even while the transport plays.
    const std::vector<float> loopOn = with("None", {});
    const std::vector<float> loopOff = with("Enabled", {"--transport", "play"});
    ASSERT_FALSE(loopOn.empty());
    // If these were equal, the comparisons below could not tell the modes apart.
    EXPECT_NE(loopOn, loopOff);
    EXPECT_EQ(with("Transport", {"--transport", "stop"}), loopOff);
    // With no transport given, the mode behaves as if stopped.
    EXPECT_EQ(with("Transport", {}), loopOff);
    EXPECT_EQ(with("Transport", {"--transport", "play"}), loopOn);
    // Stopping the transport changes nothing by itself; it matters only in Transport mode.
    EXPECT_EQ(with("None", {"--transport", "stop"}), loopOn);
}

TEST_F(DistortionCommand, ABadTransportWordIsRefusedWithOneLine)
{
    const std::string in = folder / "in.wav";
    // A valid input file, so that the transport word is the only thing left to refuse.
    hosttooltest::WriteFloatWav(in, std::vector<float>(64, 0.0f), 44100);
    const hosttooltest::HostRun run = hosttooltest::RunZovudHost(
        {"process", "--type", "dpV3", "--in", in, "--out", folder / "out.wav", "--transport", "run"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.FirstErrorLine().find("'--transport' takes 'play' or 'stop', not 'run'"), std::string::npos)
        << run.err;
    // The word is read in any case; another word is refused on the editor too.
    const hosttooltest::HostRun editor = hosttooltest::RunZovudHost(
        {"editor", "--type", "dpV3", "--png", folder / "e.png", "--transport", "Run"});
    EXPECT_EQ(editor.status, 2);
    // The message quotes the word as typed, with its capital.
    EXPECT_NE(editor.FirstErrorLine().find("not 'Run'"), std::string::npos) << editor.err;
    // Capitals are accepted here, so 'Run' above was refused for the word and not for its case.
    EXPECT_EQ(hosttooltest::RunZovudHost(
                  {"editor", "--type", "dpV3", "--png", folder / "e.png", "--transport", "PLAY"})
                  .status,
              0);
    const hosttooltest::HostRun playing = hosttooltest::RunZovudHost(
        {"editor", "--type", "dpV3", "--png", folder / "e.png", "--transport", "play"});
    EXPECT_EQ(playing.status, 0) << playing.err;
}

} // namespace
