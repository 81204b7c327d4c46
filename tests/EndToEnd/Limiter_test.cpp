// The mastering limiter through the loaded bundle: loud material with
// transients and inter-sample content never leaves above the ceiling
// (measured in the output files zovud-host writes, read back with
// libsndfile); the raw output lags the input by the latency the instance
// reports; below the threshold the output is the delayed input times
// ceiling / threshold (the threshold's value worked out from the control's
// logarithmic taper); the DSP-card type lays out its memory; the editor
// lights its meters while audio plays and a drag on the threshold knob
// moves the control.
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <sndfile.h>
#include <string>
#include <vector>

#include "EndToEnd/HostToolRun.h"
#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/DSPCard.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/TokenServer.h"
#include "Support/HostSignals.h"
#include "Support/PngReadBack.h"

using hosttooltest::RunZovudHost;
using hosttooltest::ScratchFolder;
using testsupport::Noise;
using zovud::FourCC;

namespace {

// Make() builds this type unless a test asks for the card type, which only the ring layout test
// does.
constexpr uint32_t c_hostType = FourCC("qj2R");
constexpr uint32_t c_cardType = FourCC("qj2M");
// The engine's ceiling for a 0 dB setting: 8191/8192.
constexpr float c_fullCeiling = 0.9998779296875f;

using Stereo = std::vector<std::vector<float>>;

// Channel 0 sets the frame count, so channel 1 must be at least as long. A failed open stops only
// this helper, since ASSERT_ returns from the function it stands in; the calling test runs on.
void WriteStereo(const std::string& i_path, const Stereo& i_signal, int i_rate)
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = i_rate;
    // Float samples keep their values beyond full scale. Integer PCM would clip the loud material
    // at 1.0 before the limiter saw it.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> frames;
    // A WAV file holds the two sides interleaved: left and right of frame 0, then left and right
    // of frame 1.
    for (size_t i = 0; i < i_signal[0].size(); ++i) {
        frames.push_back(i_signal[0][i]);
        frames.push_back(i_signal[1][i]);
    }
    // The writef form counts frames, not single floats, so the length of one channel is the right
    // number here.
    sf_writef_float(file, frames.data(), sf_count_t(i_signal[0].size()));
    sf_close(file);
}

// An empty result stands for a file that did not open or is not stereo. The tests therefore assert
// a size of 2 before they index a channel.
Stereo ReadStereo(const std::string& i_path)
{
    // libsndfile wants the format field zeroed when it opens a file for reading; it fills in the
    // rest from the header.
    SF_INFO info{};
    SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &info);
    if (!file || info.channels != 2)
        return {};
    std::vector<float> frames(size_t(info.frames) * 2);
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    Stereo signal(2);
    for (size_t i = 0; i < size_t(info.frames); ++i) {
        signal[0].push_back(frames[2 * i]);
        signal[1].push_back(frames[2 * i + 1]);
    }
    return signal;
}

// Two seconds at +12 dBFS: a low tone, a tone at a quarter of the rate whose
// samples miss its peaks by 3 dB (its true peak lies between them), and
// bursts of noise and single-sample clicks, different on the two sides.
Stereo LoudMaterial(int i_rate)
{
    const size_t frames = size_t(2 * i_rate);
    Stereo signal = {Noise(frames, 3, 4.0f), Noise(frames, 4, 4.0f)};
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / i_rate;
        // One eighth of a second in three carries noise. At 44100 Hz a slice is 5512 frames, so
        // frames 0 to 5511 have it and frames 5512 to 16535 do not.
        const bool burst = (i / size_t(i_rate / 8)) % 3 == 0;
        for (size_t c = 0; c < 2; ++c) {
            // The offset c is in radians, so the right side runs at another phase than the left.
            // On the left the samples land at 4 * sin(45 degrees), about 2.83 in size, while the
            // sine itself reaches 4.
            const double quarter = 4.0 * std::sin(std::numbers::pi / 2.0 * double(i) + std::numbers::pi / 4.0 + c);
            const double tone = 2.0 * std::sin(2.0 * std::numbers::pi * (80.0 + 30.0 * c) * t);
            // Every third frame takes the quarter-rate tone and the two between take the low one.
            // Clicks of 4.0 fall on frames 0, 5000, 10000 on the left and 17, 5017, 10017 on the
            // right, so the sides never click together.
            signal[c][i] = float((burst ? signal[c][i] : 0.0) + (i % 5000 == 17 * c ? 4.0 : 0.0) +
                                 (i % 3 ? tone : quarter));
        }
    }
    return signal;
}

// Takes absolute values over both sides, so one bound covers positive and negative swings. An
// empty signal gives 0.
float Peak(const Stereo& i_signal)
{
    float peak = 0.0f;
    for (const auto& channel : i_signal)
        for (float x : channel)
            peak = std::max(peak, std::fabs(x));
    return peak;
}

// Loads the bundle anew for each test. The tests hold their instances and windows as locals, which
// are gone before the host member is destroyed.
struct LimiterHost : ::testing::Test {
    void SetUp() override
    {
        // The token server goes into the host's services before the load, so it is already there
        // when the bundle's code first runs.
        tokens.Install(host.Services());
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
        // bundle that did not load.
        ASSERT_NO_THROW(host.Load());
    }
    std::unique_ptr<hostsim::Instance> Make(int32_t i_rate, uint32_t i_type = c_hostType)
    {
        // The rate is set on the host, ahead of the instance made for it. The check is an EXPECT_
        // because ASSERT_ cannot be used in a function that returns a value.
        EXPECT_EQ(host.SetSampleRate(i_rate), 0);
        return host.CreateInstance(i_type);
    }
    // Goes through the control's own text conversion, so a test can name a setting in dB without
    // knowing its host value. A failure here ends the helper, not the test that called it.
    static void SetByText(hostsim::Instance& io_instance, const char* i_name, const char* i_text)
    {
        hostsim::InstanceControls controls(io_instance);
        const int32_t number = controls.FindByName(i_name);
        ASSERT_GT(number, 0);
        int32_t value = 0;
        ASSERT_EQ(controls.ValueFromText(number, i_text, &value), 0) << i_text;
        ASSERT_EQ(controls.SetValue(number, value), 0);
    }
    // A gain control's value from its host value: the logarithm of the gain
    // spread linearly over the signed 32-bit range.
    static double GainOf(int32_t i_value, double i_minDb)
    {
        // The lowest host value gives 0 and the highest gives 1, that is i_minDb and 0 dB. With
        // i_minDb at -30, the host value 429496729 gives 0.6, then -30 + 18 = -12 dB, a gain of
        // about 0.251.
        const double fraction = (double(i_value) + 2147483648.0) / 4294967295.0;
        return std::pow(10.0, (i_minDb + fraction * -i_minDb) / 20.0);
    }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    hostsim::TokenServer tokens;
};

} // namespace

// Eight runs of the command-line host: two rates, two ceilings and two modes. The peak is held
// between two bounds, so neither an overshoot nor an output turned down too far can pass.
TEST(LimiterCommand, NoOutputSampleExceedsTheCeilingForLoudMaterial)
{
    ScratchFolder dir("zovud-limiter-ceiling");
    for (const int rate : {44100, 96000}) {
        const Stereo loud = LoudMaterial(rate);
        // Guards the test itself: material that never went far over the ceiling would meet the
        // bound without any limiting. A peak of 7.0 is about 17 dB over full scale.
        ASSERT_GT(Peak(loud), 7.0f);
        const std::string in = dir / ("loud-" + std::to_string(rate) + ".wav");
        WriteStereo(in, loud, rate);
        const struct {
            const char* ceiling;
            // The 0 dB row allows no excess at all. The -6 dB row leaves a factor of 1.006, about
            // 0.05 dB: 0.5012 * 0.99988 * 1.006 is about 0.5041, so the peak has to land between
            // 0.494 and 0.504.
            double bound;
        } settings[] = {{"0", c_fullCeiling}, {"-6", std::pow(10.0, -6.0 / 20.0) * c_fullCeiling * 1.006}};
        for (const auto& setting : settings) {
            for (const char* mode : {"Loud", "Vibrant"}) {
                SCOPED_TRACE(std::to_string(rate) + " Hz, ceiling " + setting.ceiling + ", " + mode);
                const std::string out = dir / "limited.wav";
                const auto run =
                    RunZovudHost({"process", "--type", "qj2R", "--set", "thrs=9", "--set",
                                  std::string("Max Output=") + setting.ceiling, "--set", std::string("mode=") + mode,
                                  "--in", in, "--out", out});
                ASSERT_EQ(run.status, 0) << run.err;
                const Stereo limited = ReadStereo(out);
                ASSERT_EQ(limited.size(), 2u);
                // Without --keep-latency the written file has to be as long as the input, with the
                // delay neither added nor cut off.
                ASSERT_EQ(limited[0].size(), loud[0].size());
                const float peak = Peak(limited);
                EXPECT_LE(peak, float(setting.bound));
                // Limited, not silenced: the peaks stand at the ceiling.
                EXPECT_GT(peak, float(setting.bound) * 0.98f);
            }
        }
    }
}

// Runs the same input twice, with the delay kept and with it compensated. The kept output is
// checked against the input, then the compensated one against the kept one.
TEST(LimiterCommand, TheRawOutputLagsTheInputByTheReportedLatency)
{
    ScratchFolder dir("zovud-limiter-latency");
    for (const auto& [rate, lag] : {std::pair{44100, 64}, std::pair{192000, 272}}) {
        SCOPED_TRACE(rate);
        // Quiet clicks and a soft tone: no reduction at a 0 dB threshold.
        Stereo in = {std::vector<float>(6000, 0.0f), std::vector<float>(6000, 0.0f)};
        // The clicks sit at different frames and levels on the two sides, so swapped channels or a
        // wrong delay show up. With a lag of 64, the left click must appear at frame 1064 as about
        // 0.24997.
        in[0][1000] = 0.25f;
        in[1][1500] = -0.5f;
        for (size_t i = 3000; i < 6000; ++i)
            in[1][i] = float(0.3 * std::sin(0.01 * double(i)));
        WriteStereo(dir / "in.wav", in, rate);
        const auto raw = RunZovudHost(
            {"process", "--type", "qj2R", "--keep-latency", "--in", dir / "in.wav", "--out", dir / "raw.wav"});
        ASSERT_EQ(raw.status, 0) << raw.err;
        // The text stops before a possible plural ending, so "sample" and "samples" both match.
        EXPECT_NE(raw.out.find("latency " + std::to_string(lag) + " sample"), std::string::npos) << raw.out;
        const auto aligned =
            RunZovudHost({"process", "--type", "qj2R", "--in", dir / "in.wav", "--out", dir / "aligned.wav"});
        ASSERT_EQ(aligned.status, 0) << aligned.err;
        const Stereo rawOut = ReadStereo(dir / "raw.wav");
        const Stereo alignedOut = ReadStereo(dir / "aligned.wav");
        ASSERT_EQ(rawOut.size(), 2u);
        ASSERT_EQ(alignedOut.size(), 2u);
        for (size_t c = 0; c < 2; ++c) {
            for (size_t i = 0; i < in[c].size(); ++i) {
                // The delayed input times the ceiling (the running mean of
                // the targets rounds to a few units in the last place).
                const float delayed = i >= size_t(lag) ? in[c][i - size_t(lag)] * c_fullCeiling : 0.0f;
                // Where the delayed input is silent the output must be exactly zero, so nothing
                // may leak in ahead of a click. The tolerance is only for frames that carry
                // signal.
                if (delayed == 0.0f) {
                    ASSERT_EQ(rawOut[c][i], 0.0f) << "channel " << c << " frame " << i;
                } else {
                    ASSERT_NEAR(rawOut[c][i], delayed, 2e-6) << "channel " << c << " frame " << i;
                }
                // Compensated, the same samples line up with the input.
                if (i + size_t(lag) < in[c].size()) {
                    // Both files come from the same processing, so the samples must be equal to
                    // the bit. The last frames have no partner in the raw file: with a lag of 64
                    // the comparison ends at frame 5935 of 6000.
                    ASSERT_EQ(alignedOut[c][i], rawOut[c][i + size_t(lag)]) << "channel " << c << " frame " << i;
                }
            }
        }
    }
}

TEST_F(LimiterHost, BelowTheThresholdTheOutputIsTheDelayedInputTimesCeilingOverThreshold)
{
    auto instance = Make(44100);
    SetByText(*instance, "Threshold", "12");  // the sign is implied
    hostsim::InstanceControls controls(*instance);
    // Control 1 is the threshold. Its value is read back instead of taken as exactly -12 dB,
    // because the 2e-6 tolerance below is far tighter than the 0.07 dB the setting may be off.
    const double threshold = GainOf(controls.Value(1), -30.0);
    EXPECT_NEAR(20.0 * std::log10(threshold), -12.0, 0.07);
    int32_t latency = 0;
    ASSERT_EQ(hostsim::Latency(*instance, &latency), 0);
    // The loop below has 64 written into it, so another latency must stop the test here.
    ASSERT_EQ(latency, 64);

    // Both sides stay far under the threshold of about 0.251, so no reduction sets in. Even after
    // the gain of about 3.98 the louder one reaches only about 0.08.
    const Stereo in = {Noise(20000, 8, 0.02f), Noise(20000, 9, 0.015f)};
    Stereo out;
    // 333 is no multiple of the 64-frame delay, so block edges keep falling at different places
    // relative to it.
    ASSERT_EQ(hostsim::RenderSignal(*instance, in, out, 333), 0);
    const double gain = c_fullCeiling / threshold;
    EXPECT_NEAR(20.0 * std::log10(gain), 12.0, 0.07);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 64; i < in[c].size(); ++i)
            ASSERT_NEAR(out[c][i], in[c][i - 64] * gain, 2e-6) << "channel " << c << " frame " << i;
}

// Reads the card's memory back through the simulated card and compares it with fixed numbers for
// two rates. In both rows the fourth layout value is the ring size and the fifth is one less.
TEST_F(LimiterHost, CardTypeLaysOutItsRingsForTheRate)
{
    const struct {
        int32_t rate;
        int64_t layout[5];
        int32_t ring, latency;
    } rates[] = {{44100, {3, 4, 63, 64, 63}, 64, 66}, {96000, {8, 16, 143, 256, 255}, 256, 146}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.rate);
        auto instance = Make(rate.rate, c_cardType);
        hostsim::DSPCard card(*instance);
        card.Place(1);
        const std::vector<int64_t> shared = card.ReadBlock(0, false);
        // Five values are compared and more are required, so the range taken below cannot run past
        // the end.
        ASSERT_GE(shared.size(), 7u);
        EXPECT_EQ(std::vector<int64_t>(shared.begin(), shared.begin() + 5),
                  std::vector<int64_t>(rate.layout, rate.layout + 5));
        const std::vector<int64_t> words = card.ReadBlock(0);
        ASSERT_EQ(words.size(), 10u);
        // 0x7fffff is 2^23 - 1, the largest positive value of a signed 24-bit word.
        EXPECT_EQ(words[7], 0x7fffff) << "threshold 0 dB: the largest word";
        // The divisor is one more than the third layout value: 64 for 63 and 144 for 143. The
        // division drops the remainder, so the words are 131072 and 58254.
        EXPECT_EQ(words[8], 8388608 / (rate.ring == 64 ? 64 : 144));
        const std::vector<int64_t> ring = card.ReadBlock(3);
        // The block is two ring lengths long, the first half zero and the second half at the
        // largest word. At 44100 Hz words 0 to 63 are zero and 64 to 127 are full.
        ASSERT_EQ(ring.size(), size_t(2 * rate.ring));
        for (size_t k = 0; k < ring.size(); ++k)
            ASSERT_EQ(ring[k], k < size_t(rate.ring) ? 0 : 0x7fffff) << k;
        int32_t latency = 0;
        ASSERT_EQ(hostsim::Latency(*instance, &latency), 0);
        EXPECT_EQ(latency, rate.latency);
    }
}

TEST_F(LimiterHost, EditorLightsItsMetersWhileAudioPlaysAndAKnobDragMovesTheThreshold)
{
    auto instance = Make(48000);
    SetByText(*instance, "Threshold", "-18");
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    // The pixel positions below hold only for a window of this size, so a different size ends the
    // test.
    ASSERT_EQ(window.Width(), 538);
    ASSERT_EQ(window.Height(), 166);
    const uint32_t levelLit = 0x53e7ed, reductionLit = 0xe2dc37;
    // Before any audio: every meter dark.
    EXPECT_NE(window.Pixel(167, 146), levelLit);
    EXPECT_NE(window.Pixel(219, 47), reductionLit);

    // Noise up to 0.9 peaks about 17 dB over the -18 dB threshold (about 0.126), so the reduction
    // meter has something to show.
    const Stereo loud = {Noise(48000, 5, 0.9f), Noise(48000, 6, 0.9f)};
    Stereo out;
    // Each idle tick refreshes the meters from the blocks since the last.
    ASSERT_EQ(hostsim::RenderSignal(*instance, loud, out, 512, [&] { window.Idle(1); }), 0);
    for (const int x : {167, 192, 260, 285})
        EXPECT_EQ(window.Pixel(x, 146), levelLit) << x;
    EXPECT_EQ(window.Pixel(219, 47), reductionLit);

    hostsim::InstanceControls controls(*instance);
    const int32_t before = controls.Value(1);
    // Window rows count downwards, so going from 100 to 70 is an upward drag. Starting from -18 dB
    // leaves the control room to rise.
    window.Drag(76, 100, 76, 70);
    window.Idle(2);
    EXPECT_GT(controls.Value(1), before) << "dragging up raises the threshold";
}

TEST(LimiterCommand, TheEditorPictureShowsTheMetersLitAfterTheAudio)
{
    ScratchFolder dir("zovud-limiter-editor");
    WriteStereo(dir / "in.wav", {Noise(22050, 1, 0.95f), Noise(22050, 2, 0.95f)}, 44100);
    const auto run = RunZovudHost({"editor", "--type", "qj2R", "--set", "thrs=-15", "--in", dir / "in.wav", "--png",
                                   dir / "editor.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("538 x 166"), std::string::npos) << run.out;
    // The same editor without an input file gives the unlit picture to compare with.
    const auto dark = RunZovudHost({"editor", "--type", "qj2R", "--png", dir / "dark.png"});
    ASSERT_EQ(dark.status, 0) << dark.err;
    // Three bytes per pixel, rows from the top, packed with red highest. In a picture 538 wide,
    // pixel (167, 140) starts at byte (140 * 538 + 167) * 3 = 226461.
    const auto rgb = [](const std::vector<uint8_t>& i_pixels, int i_width, int i_x, int i_y) {
        const size_t at = (size_t(i_y) * size_t(i_width) + size_t(i_x)) * 3;
        return (uint32_t(i_pixels[at]) << 16) | (uint32_t(i_pixels[at + 1]) << 8) | uint32_t(i_pixels[at + 2]);
    };
    int width = 0, height = 0, darkWidth = 0, darkHeight = 0;
    const std::vector<uint8_t> lit = testsupport::ReadPngRgb(dir / "editor.png", &width, &height);
    const std::vector<uint8_t> unlit = testsupport::ReadPngRgb(dir / "dark.png", &darkWidth, &darkHeight);
    ASSERT_EQ(width, 538);
    ASSERT_EQ(height, 166);
    // The dark picture is indexed with the lit one's width below, so the two widths must agree.
    ASSERT_EQ(darkWidth, 538);
    for (const int x : {167, 192, 260, 285}) {
        EXPECT_EQ(rgb(lit, width, x, 140), 0x53e7edu) << x;
        EXPECT_NE(rgb(unlit, width, x, 140), 0x53e7edu) << x;
    }
    EXPECT_EQ(rgb(lit, width, 219, 48), 0xe2dc37u);
    EXPECT_NE(rgb(unlit, width, 219, 48), 0xe2dc37u);
    // A mono file does not suit the stereo type.
    hosttooltest::WriteTestTone(dir / "mono.wav", 44100, 1000);
    const auto mono = RunZovudHost({"editor", "--type", "qj2R", "--in", dir / "mono.wav", "--png", dir / "x.png"});
    EXPECT_NE(mono.status, 0);
    EXPECT_NE(mono.err.find("has 1 channel;"), std::string::npos) << mono.err;
}

TEST_F(LimiterHost, HostMetersKeepTheirPeaksThroughIdleTicksWithTheEditorClosed)
{
    auto instance = Make(44100);
    const Stereo in = {std::vector<float>(4096, 0.5f), std::vector<float>(4096, -0.25f)};
    Stereo out;
    ASSERT_EQ(hostsim::RenderSignal(*instance, in, out, 512, [&] { host.Idle(*instance); }), 0);
    host.Idle(*instance);
    // Read after the last idle tick: the peaks must still be there although the host idled during
    // and after the render.
    const std::vector<int32_t> meters = instance->ReadMeters();
    ASSERT_EQ(meters.size(), 5u);
    // Meter values are peaks scaled to the largest 32-bit integer. The constant 0.5 on the left
    // gives 1073741823, and -0.25 on the right counts by its size, giving 536870911.
    EXPECT_EQ(meters[0], int32_t(0.5 * 2147483647.0));
    EXPECT_EQ(meters[1], int32_t(0.25 * 2147483647.0));
    EXPECT_GT(meters[2], int32_t(0.49 * 2147483647.0));
    // With no window the reduction stays in its slot: none is reported.
    EXPECT_EQ(meters[4], 2147483647);
}
