// The sibilance reducer through the loaded bundle: its render of a
// speech-like signal (bursts of 5 to 9 kHz noise over a voiced tone) read
// back from the output file, the frequency knob's touch switching "auto"
// listen on and off through the host's automation, the folding editor, the
// host with a card of type 30, and the DSP-card type's words.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <string>
#include <vector>

#include "HostABI/DSPCardQueries.h"
#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/DSPCard.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/StateChunks.h"
#include "HostSim/TokenServer.h"
#include "HostToolRun.h"
#include "scripts/example/SibilantSignal.h"

using zovud::FourCC;

namespace {

constexpr int32_t c_freqX = 162 + 21;
constexpr int32_t c_freqY = 185 + 21;

int32_t Value(hostsim::InstanceControls& i_controls, int32_t i_number, const std::string& i_text)
{
    int32_t value = 0;
    EXPECT_EQ(i_controls.ValueFromText(i_number, i_text, &value), 0) << i_text;
    return value;
}

// At Reduction 20 the bursts lose at least 3 dB more than the voice.
TEST(IxOrnelRender, SibilantBurstsAreReducedMoreThanTheVoice)
{
    hosttooltest::ScratchFolder folder("zovud-ixornel");
    const std::vector<float> input = sibilant::Make();
    hosttooltest::WriteFloatWav(folder / "in.wav", input, sibilant::c_rate);
    const auto run = hosttooltest::RunZovudHost(
        {"process", "--type", "ixR1", "--set", "Reduction=20", "--in", folder / "in.wav", "--out", folder / "out.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<float> output = hosttooltest::ReadSamples(folder / "out.wav");
    ASSERT_EQ(output.size(), input.size());
    const sibilant::SBandLevels before = sibilant::Measure(input);
    const sibilant::SBandLevels after = sibilant::Measure(output);
    const double bursts = sibilant::ReductionDB(before.burstBand, after.burstBand);
    const double voice = sibilant::ReductionDB(before.voiceBand, after.voiceBand);
    std::printf("bursts (5-9 kHz) reduced by %.2f dB, the voice by %.2f dB\n", bursts, voice);
    RecordProperty("burst_reduction_dB", std::to_string(bursts));
    RecordProperty("voice_reduction_dB", std::to_string(voice));
    EXPECT_GE(bursts, voice + 3.0);
    EXPECT_LT(std::fabs(voice), 0.5);
}

struct IxOrnelHost : ::testing::Test {
    void SetUp() override
    {
        tokens.Install(host.Services());
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(44100), 0);
        instance = host.CreateInstance(FourCC("ixR1"));
    }
    // One block of a low tone through the instance; answers its output.
    std::vector<float> RenderBlock()
    {
        std::vector<float> in(512);
        for (size_t n = 0; n < in.size(); ++n)
            in[n] = float(0.5 * std::sin(2.0 * 3.14159265358979 * 220.0 * double(n + rendered) / 44100.0));
        rendered += in.size();
        std::vector<float> out(in.size());
        EXPECT_EQ(instance->Render({in.data()}, {out.data()}, int32_t(in.size())), 0);
        return out;
    }
    static double Rms(const std::vector<float>& i_x)
    {
        double sum = 0.0;
        for (size_t n = 64; n < i_x.size(); ++n)
            sum += double(i_x[n]) * i_x[n];
        return std::sqrt(sum / double(i_x.size() - 64));
    }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    hostsim::TokenServer tokens;
    std::unique_ptr<hostsim::Instance> instance;
    size_t rendered = 0;
};

// Listen "auto" (the default) with the inverted listen: while the frequency
// knob is held the output is what the reduction removes (0.008 of a tone
// it does not reduce); at the release the tone is back.
TEST_F(IxOrnelHost, HoldingTheFrequencyKnobListensOnAutoAndTheReleaseEndsIt)
{
    hostsim::InstanceControls controls(*instance);
    const int32_t touch = controls.FindByID(FourCC("tuch"));
    ASSERT_EQ(controls.ValueText(4, controls.Value(4)), "auto");
    hostsim::EditorWindow window(host, *instance, &tokens);
    window.Idle(2);
    const double normal = Rms(RenderBlock());
    EXPECT_NEAR(Rms(RenderBlock()), 0.5 / std::sqrt(2.0), 0.01);

    std::vector<double> held;
    window.Hold(c_freqX, c_freqY, 6, [&](int32_t) {
        ASSERT_EQ(tokens.Idle(*instance, window.Tick()), 0);  // the workstation's automation pass
        held.push_back(Rms(RenderBlock()));
    });
    ASSERT_EQ(held.size(), 6u);
    for (size_t i = 1; i < held.size(); ++i)
        EXPECT_NEAR(held[i], 0.008 * normal, 0.15 * 0.008 * normal) << i;
    window.Idle(2);
    EXPECT_EQ(controls.Value(touch), INT32_MIN);
    RenderBlock();
    EXPECT_NEAR(Rms(RenderBlock()), normal, 0.1 * normal);

    // "off" ignores the knob.
    ASSERT_EQ(controls.SetValue(4, Value(controls, 4, "off")), 0);
    std::vector<double> off;
    window.Hold(c_freqX, c_freqY, 3, [&](int32_t) {
        ASSERT_EQ(tokens.Idle(*instance, window.Tick()), 0);
        off.push_back(Rms(RenderBlock()));
    });
    for (const double rms : off)
        EXPECT_NEAR(rms, normal, 0.1 * normal);
}

// The same through the command-line host: holding the frequency knob turns
// Touch on (which puts "auto" listen on), the release turns it off.
TEST(IxOrnelHostTool, HoldingTheFrequencyKnobInTheEditorCommandSaysTouchOnThenOff)
{
    hosttooltest::ScratchFolder folder("zovud-ixornel-hold");
    const std::string point = std::to_string(c_freqX) + "," + std::to_string(c_freqY);
    const auto run =
        hosttooltest::RunZovudHost({"editor", "--type", "ixR1", "--hold", point, "--png", folder / "editor.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t held = run.out.find("while held: Touch on\n");
    const size_t released = run.out.find("after the release: Touch off\n");
    EXPECT_NE(held, std::string::npos) << run.out;
    EXPECT_NE(released, std::string::npos) << run.out;
    EXPECT_LT(held, released);
    // A hold elsewhere (on the background) changes nothing.
    const auto still = hosttooltest::RunZovudHost({"editor", "--type", "ixR1", "--hold", "420,150", "--png",
                                                  folder / "editor2.png"});
    ASSERT_EQ(still.status, 0) << still.err;
    EXPECT_EQ(still.out.find("Touch"), std::string::npos) << still.out;
}

TEST_F(IxOrnelHost, ExpandedUIResizesTheOpenEditorAndPostsTheResizeToken)
{
    hostsim::InstanceControls controls(*instance);
    hostsim::EditorWindow window(host, *instance, &tokens);
    EXPECT_EQ(window.Rect().bottom, 313);
    EXPECT_EQ(window.Rect().right, 451);
    EXPECT_EQ(window.ControlAtPoint(200, 300), 12);  // the expand bar
    const auto resizes = [this] {
        const auto events = tokens.Events();
        return std::count_if(events.begin(), events.end(), [](const auto& e) {
            return e.bytes.size() >= 12 && e.bytes[8] == 'S' && e.bytes[9] == 'R' && e.bytes[10] == 'N' &&
                   e.bytes[11] == 'W';
        });
    };
    const auto before = resizes();
    ASSERT_EQ(controls.SetValue(12, Value(controls, 12, "yes")), 0);
    window.Idle(2);
    EXPECT_EQ(window.CurrentRect().bottom, 394);
    EXPECT_EQ(resizes(), before + 1);
    EXPECT_EQ(window.Height(), 394) << "the window follows the editor";
    EXPECT_EQ(window.Width(), 451);
    ASSERT_EQ(controls.SetValue(12, Value(controls, 12, "no")), 0);
    window.Idle(2);
    EXPECT_EQ(window.CurrentRect().bottom, 313);
    EXPECT_EQ(resizes(), before + 2);
    EXPECT_EQ(window.Height(), 313);
    // The expand bar's click switches it too.
    window.Click(200, 300);
    window.Idle(2);
    EXPECT_EQ(window.CurrentRect().bottom, 394);
}

// The editor's strips: silence shows no reduction (frame 0), a strong burst
// lights the reduction strip.
TEST_F(IxOrnelHost, TheReductionStripShowsNoReductionAtSilence)
{
    hostsim::EditorWindow window(host, *instance, &tokens);
    std::vector<float> silence(512, 0.0f), out(512);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(instance->Render({silence.data()}, {out.data()}, 512), 0);
    window.Idle(2);
    const uint32_t quiet = window.Pixel(140 + 250, 101 + 5);
    hostsim::InstanceControls controls(*instance);
    ASSERT_EQ(controls.SetValue(2, Value(controls, 2, "20")), 0);
    const std::vector<float> loud = sibilant::Make();
    for (size_t at = size_t(0.22 * 44100); at < size_t(0.38 * 44100); at += 512)
        ASSERT_EQ(instance->Render({loud.data() + at}, {out.data()}, 512), 0);
    window.Idle(1);
    bool lit = false;
    for (int x = 141; x < 140 + 252; ++x)
        lit = lit || window.Pixel(x, 101 + 5) != quiet;
    EXPECT_TRUE(lit);
}

// The reduction fader reaches up to y 19: the title band ends above it, so
// the band's lower edge runs straight over the fader, at rest and at the
// fader's top.
TEST_F(IxOrnelHost, TheReductionFaderCutsNoNotchIntoTheTitleBand)
{
    for (const char* reduction : {"1", "20"}) {
        hostsim::InstanceControls controls(*instance);
        ASSERT_EQ(controls.SetValue(2, Value(controls, 2, reduction)), 0);
        hostsim::EditorWindow window(host, *instance, &tokens);
        window.Idle(2);
        // Over the fader (x 48-99) and far from it, in the band's last row
        // and in the fader's first rows above its cap.
        for (const int y : {16, 17, 18, 19, 20})
            for (const int x : {50, 60, 73, 90, 98})
                EXPECT_EQ(window.Pixel(x, y), window.Pixel(x + 380 - 48, y)) << reduction << " at " << x << ", " << y;
    }
}

struct CardType30Host : ::testing::Test {
    static int32_t Count(void*, int32_t i_type) { return i_type == 30 ? 1 : 0; }
    void SetUp() override
    {
        host.Services().AddFunction(ZV_SERVICE_COUNT_DSP_CARDS_OF_TYPE, &Count);
        tokens.Install(host.Services());
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(44100), 0);
    }
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    hostsim::TokenServer tokens;
};

TEST_F(CardType30Host, NoStateChunkListenOffAndAlwaysTheTallEditor)
{
    auto instance = host.CreateInstance(FourCC("ixR1"));
    hostsim::InstanceControls controls(*instance);
    EXPECT_EQ(controls.ValueText(4, controls.Value(4)), "off");
    for (const auto& chunk : hostsim::ListChunks(*instance))
        EXPECT_NE(chunk.id, FourCC("midi"));
    hostsim::EditorWindow window(host, *instance, &tokens);
    EXPECT_EQ(window.Rect().bottom, 394);
    EXPECT_NE(window.ControlAtPoint(200, 300), 12);  // no expand bar
}

TEST(IxOrnelChunk, TheStateChunkIsSavedWhereThereIsNoCardOfType30)
{
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    host.Load();
    ASSERT_EQ(host.SetSampleRate(44100), 0);
    auto instance = host.CreateInstance(FourCC("ixR1"));
    bool found = false;
    for (const auto& chunk : hostsim::ListChunks(*instance))
        found = found || (chunk.id == FourCC("midi") && chunk.name == "A");
    EXPECT_TRUE(found);
    hostsim::StateChunk chunk;
    ASSERT_EQ(hostsim::SaveChunk(*instance, FourCC("midi"), &chunk), 0);
    EXPECT_EQ(hostsim::RestoreChunk(*instance, chunk), 0);
}

// The DSP-card type at 44.1 kHz: its layout words, kernels, latency and the
// bypass's gain words.
TEST(IxOrnelCard, LayoutKernelsLatencyAndBypass)
{
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    host.Load();
    ASSERT_EQ(host.SetSampleRate(44100), 0);
    auto instance = host.CreateInstance(FourCC("ixT1"));
    int32_t latency = 0;
    ASSERT_EQ(hostsim::Latency(*instance, &latency), 0);
    EXPECT_EQ(latency, 34);
    // Before it is placed nothing can be read: no reading, never a clip.
    EXPECT_EQ(instance->ReadMeters(), (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(instance->ReadMeterClips().clipFlag);

    hostsim::DSPCard card(*instance);
    card.Place(0);
    EXPECT_EQ(card.ReadBlock(1, false), (std::vector<int64_t>{63, 63, 31, 32}));
    EXPECT_EQ(card.Block(2).instanceWords, 192);
    EXPECT_EQ(card.Block(0).instanceWords, 6);
    EXPECT_EQ(card.Block(1).instanceWords, 20);
    EXPECT_EQ(card.Block(3).instanceWords, 64);
    const std::vector<int64_t> kernels = card.ReadBlock(2);
    ASSERT_EQ(kernels.size(), 192u);
    for (const int part : {0, 1})  // weighting and detector written; the split is off
        EXPECT_TRUE(std::any_of(kernels.begin() + 64 * part, kernels.begin() + 64 * (part + 1),
                                [](int64_t w) { return w != 0; }))
            << part;
    EXPECT_TRUE(std::all_of(kernels.begin() + 128, kernels.end(), [](int64_t w) { return w == 0; }));
    EXPECT_EQ(card.Word(1, 13), 0);
    EXPECT_EQ(card.Word(1, 14), 8388607);

    hostsim::InstanceControls controls(*instance);
    ASSERT_EQ(controls.SetValue(1, INT32_MAX), 0);
    EXPECT_EQ(card.Word(1, 13), 8388607);
    EXPECT_EQ(card.Word(1, 14), 0);
    ASSERT_EQ(controls.SetValue(1, INT32_MIN), 0);
    ASSERT_EQ(controls.SetValue(10, Value(controls, 10, "on")), 0);
    EXPECT_EQ(card.Word(1, 14), -6291455);
    EXPECT_EQ(card.Word(1, 13), 8388607);

    // The program's meter words: a full-scale output word is a clip.
    card.StoreWord(1, 15, 4194304);
    card.StoreWord(1, 19, -8388608);
    const std::vector<int32_t> meters = instance->ReadMeters();
    EXPECT_EQ(meters[0], int32_t(4194304 * 255.9999998807907));
    EXPECT_EQ(meters[1], int32_t(8388608 * 255.9999998807907));
    EXPECT_TRUE(instance->ReadMeterClips().clipFlag);
}

} // namespace

// The expanded editor comes back from the 'midi' chunk: the settings'
// "Expanded UI" entry is neither set nor reported, whatever it holds.
TEST(IxOrnelChunk, TheExpandedStateIsRestoredFromItsOwnChunkOnly)
{
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    host.Load();
    ASSERT_EQ(host.SetSampleRate(44100), 0);
    auto instance = host.CreateInstance(FourCC("ixR1"));
    hostsim::InstanceControls controls(*instance);
    const std::vector<hostsim::StateChunk> state = hostsim::SaveState(*instance);
    ASSERT_EQ(controls.ValueText(12, controls.Value(12)), "no");
    // The settings with "Expanded UI" at 7, beyond its two steps.
    hostsim::StateChunk settings;
    for (const hostsim::StateChunk& chunk : state)
        if (chunk.id == FourCC("elck"))
            settings = chunk;
    ASSERT_FALSE(settings.bytes.empty());
    std::vector<uint8_t>& bytes = settings.bytes;
    const std::string key = "l_expd";
    const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    ASSERT_NE(at, bytes.end());
    const size_t value = size_t(at - bytes.begin()) + 8;
    bytes[value + 3] = 7;
    const hostsim::RestoreReport report = hostsim::RestoreChunkReporting(*instance, settings);
    ASSERT_EQ(report.status, 0) << report.reason;
    for (const std::string& note : report.clamped)
        EXPECT_EQ(note.find("'expd'"), std::string::npos) << note;
    EXPECT_EQ(controls.ValueText(12, controls.Value(12)), "no");
    // The whole state restores as saved.
    hostsim::RestoreState(*instance, state);
    EXPECT_EQ(controls.ValueText(12, controls.Value(12)), "no");
}
