// The compressor through the loaded bundle: its host-CPU type reduces a
// loud passage and recovers on a quiet one, listens to a side chain the host
// connects, restores its state, follows its editor's knob; its DSP-card type
// writes its words into the card's memory; the command-line host renders
// with a side-chain file and keeps the card's traces off its output.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <sndfile.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/DSPCard.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/StateChunks.h"
#include "HostToolRun.h"
#include "Support/PngReadBack.h"
#include "tests/EndToEnd/SetByText.h"

using zovud::FourCC;

namespace {

// The command-line tests further down spell the same codes as text after --type, so a change here
// has to be made there too.
constexpr uint32_t c_hostType = FourCC("k4R1");
constexpr uint32_t c_cardType = FourCC("k4T1");
constexpr int32_t c_rate = 44100;
// The largest int32_t, so a meter reading divided by it falls at 1.0 for full scale. A double
// holds it exactly, which lets the needle test convert it back to int32_t and compare for
// equality.
constexpr double c_fullMeter = 2147483647.0;

// The phase is counted in samples, not radians: with i_phase 44100 the first sample is the one an
// unbroken tone would have after one second. The pitch is right only in a render at c_rate.
std::vector<float> Sine(double i_amplitude, double i_hz, size_t i_frames, size_t i_phase = 0)
{
    std::vector<float> samples(i_frames);
    for (size_t i = 0; i < i_frames; ++i)
        samples[i] = float(i_amplitude * std::sin(2.0 * std::numbers::pi * i_hz * double(i + i_phase) / c_rate));
    return samples;
}

// Covers the half-open range from i_from up to but not including i_to. The range must lie inside
// the samples and must not be empty, since an empty one divides zero by zero. The sum is kept in
// double so that tens of thousands of small squares do not lose precision.
double Rms(const std::vector<float>& i_samples, size_t i_from, size_t i_to)
{
    double sum = 0.0;
    for (size_t i = i_from; i < i_to; ++i)
        sum += double(i_samples[i]) * double(i_samples[i]);
    return std::sqrt(sum / double(i_to - i_from));
}

// Each test gets its own host, loaded and set to c_rate before any instance is made. A failed
// assertion in SetUp keeps the test body from running. The host is a member, so it outlives the
// instances, cards and windows that the test bodies hold as locals.
struct Compressor : ::testing::Test {
    void SetUp() override
    {
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(c_rate), 0);
    }
    std::unique_ptr<hostsim::Instance> Make(uint32_t i_type = c_hostType) { return host.CreateInstance(i_type); }

    static void Set(hostsim::Instance& io_instance, const std::string& i_name, const std::string& i_value)
    {
        e2e::SetByText(io_instance, i_name, i_value);
    }

    // Renders and records the reduction meter (0..1, 1 = no reduction)
    // after every block.
    static std::vector<double> RenderWithMeter(hostsim::Instance& io_instance, const hostsim::Channels& i_in,
                                               hostsim::Channels& o_out)
    {
        // Entry n is meter 0 as it stands after block n, so with 512-frame blocks entry 85 belongs
        // to the audio up to frame 44032. The status is checked with EXPECT because a function
        // that returns a value cannot use ASSERT; after a failed render the entries gathered so
        // far are still returned.
        std::vector<double> reduction;
        EXPECT_EQ(hostsim::RenderSignal(io_instance, i_in, o_out, 512,
                                        [&] { reduction.push_back(io_instance.ReadMeters()[0] / c_fullMeter); }),
                  0);
        return reduction;
    }

    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

} // namespace

TEST_F(Compressor, TypesDeclareAMonoPathWithASideChain)
{
    const hostsim::TypeInfo* type = host.FindType(c_hostType);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->inputChannels, 1);
    EXPECT_EQ(type->outputChannels, 1);
    EXPECT_NE(type->sideChainFormat, 0);
    auto instance = Make();
    // The type declares one input channel, yet the instance has two: the second is the side chain.
    // That is why the side-chain test renders {main, key}, in that order.
    EXPECT_EQ(instance->NumInputs(), 2);
    EXPECT_EQ(instance->NumOutputs(), 1);
    // Asserted, not just expected, because the next lines index both meters. Their order matters
    // to other tests, which read the reduction as meter 0 and the output level as meter 1.
    ASSERT_EQ(instance->CountMeters(), 2);
    EXPECT_EQ(instance->Meter(0).name, "Reduction");
    EXPECT_EQ(instance->Meter(1).name, "Out");
    EXPECT_EQ(hostsim::InstanceControls(*instance).Count(), 8);
}

TEST_F(Compressor, ReducesALoudPassageAndRecoversOnTheQuietOne)
{
    auto instance = Make();
    Set(*instance, "Compress", "8");
    // One loud second is followed by three quiet ones, to leave the release time to finish before
    // the last meter reading is taken.
    const size_t loud = size_t(c_rate), quiet = size_t(c_rate) * 3;
    std::vector<float> signal = Sine(0.9, 440.0, loud);
    // The phase offset carries the tone on from where the loud part stopped, so only the level
    // changes at the seam, from about -1 dBFS to about -50 dBFS.
    const std::vector<float> soft = Sine(0.003, 440.0, quiet, loud);
    signal.insert(signal.end(), soft.begin(), soft.end());
    hostsim::Channels out;
    const std::vector<double> reduction = RenderWithMeter(*instance, {signal}, out);
    // Rounded up because the last block may be short: 176400 frames make 344 full blocks and one
    // partial one, so 345 readings.
    ASSERT_EQ(reduction.size(), (signal.size() + 511) / 512);
    // 44100 / 512 gives 86 whole blocks, so entry 85 is the last reading taken before any quiet
    // sample is rendered. Block 86 already holds both parts.
    const size_t loudEnd = loud / 512;
    const double loudMeter = reduction[loudEnd - 1];
    const double quietMeter = reduction.back();
    EXPECT_LT(loudMeter, 0.7) << "the loud part is reduced";
    EXPECT_GT(quietMeter, 0.9) << "the quiet part recovers";
    // The output agrees: the loud part leaves far quieter than it came in,
    // the end of the quiet part nearly as it came.
    const double loudGain = Rms(out[0], loud / 2, loud) / Rms(signal, loud / 2, loud);
    // Output over input across the same frames gives the gain whatever the signal level. The
    // window is the last half second, and the loud one likewise skips its first half second, so
    // that the attack and the recovery stay out of the averages.
    const double quietGain = Rms(out[0], signal.size() - loud / 2, signal.size()) /
                             Rms(signal, signal.size() - loud / 2, signal.size());
    EXPECT_LT(loudGain, 0.6);
    // The two gains are compared with each other instead of with 1, so a fixed output gain applied
    // to both parts would cancel out.
    EXPECT_GT(quietGain, 2.0 * loudGain);
    for (float y : out[0])
        ASSERT_LE(std::fabs(y), 1.0f);
}

TEST_F(Compressor, AConnectedSideChainDrivesTheReduction)
{
    const size_t frames = size_t(c_rate);
    // At -60 dBFS the main signal is too quiet to cause much reduction itself, so a deep reading
    // can only come from the key.
    const std::vector<float> main = Sine(0.001, 440.0, frames);
    const std::vector<float> key = Sine(0.9, 110.0, frames);

    auto plain = Make();
    Set(*plain, "Compress", "10");
    hostsim::Channels outPlain;
    // The key is passed here as well, though SetSideChain was not called. Both instances therefore
    // get identical input, and the connection is the only difference between them.
    const std::vector<double> alone = RenderWithMeter(*plain, {main, key}, outPlain);

    auto keyed = Make();
    Set(*keyed, "Compress", "10");
    ASSERT_EQ(keyed->SetSideChain(true), 0);
    hostsim::Channels outKeyed;
    const std::vector<double> withKey = RenderWithMeter(*keyed, {main, key}, outKeyed);
    // Without a connection the key is not heard at all.
    EXPECT_GT(alone.back(), 0.8);
    EXPECT_LT(withKey.back(), 0.5);
    EXPECT_LT(Rms(outKeyed[0], frames / 2, frames), 0.6 * Rms(outPlain[0], frames / 2, frames));

    // Side chain "Out" hands the detector back to the main input.
    Set(*keyed, "Sidechain", "Out");
    // This renders on the instance that the key has just driven into reduction, so the last
    // reading also shows that the reduction has let go within the second.
    hostsim::Channels outBack;
    const std::vector<double> back = RenderWithMeter(*keyed, {main, key}, outBack);
    EXPECT_GT(back.back(), 0.8);

    // Listening copies the key to the output.
    Set(*keyed, "Sidechain Listen", "On");
    hostsim::Channels heard;
    RenderWithMeter(*keyed, {main, key}, heard);
    // Compared sample for sample, so any gain, delay or rounding on the listening path would fail.
    // The switch set to "Out" above is still in force, which shows that listening does not depend
    // on what feeds the detector.
    EXPECT_EQ(heard[0], key);
}

TEST_F(Compressor, SavedStateRestoresIntoAFreshInstance)
{
    auto first = Make();
    Set(*first, "Compress", "6.5");
    Set(*first, "Attack", "Slow");
    Set(*first, "Release", "Medium");
    Set(*first, "Limit", "On");
    Set(*first, "Blend", "40");
    Set(*first, "Output", "6");
    // Saved before either instance has rendered anything. Both then start from the same point, and
    // the outputs below can be compared exactly; audio played through only one of them first could
    // leave it with a different signal history.
    const auto chunks = hostsim::SaveState(*first);
    auto second = Make();
    hostsim::RestoreState(*second, chunks);
    hostsim::InstanceControls a(*first), b(*second);
    // Controls are numbered from 1, so the loop runs up to and including Count().
    for (int32_t number = 1; number <= a.Count(); ++number)
        EXPECT_EQ(a.Value(number), b.Value(number)) << a.Name(number);
    const std::vector<float> signal = Sine(0.7, 220.0, size_t(c_rate) / 2);
    hostsim::Channels outA, outB;
    ASSERT_EQ(hostsim::RenderSignal(*first, {signal}, outA, 256), 0);
    ASSERT_EQ(hostsim::RenderSignal(*second, {signal}, outB, 256), 0);
    EXPECT_EQ(outA, outB);
}

TEST_F(Compressor, DraggingTheEditorsCompressKnobChangesTheControl)
{
    auto instance = Make();
    hostsim::EditorWindow window(host, *instance);
    // The points and pixel areas used below are absolute positions in a window of this size. If
    // the layout changes, these checks fail first and tell why the rest does.
    EXPECT_EQ(window.Width(), 481);
    EXPECT_EQ(window.Height(), 300);
    EXPECT_EQ(window.ControlAtPoint(138, 209), 1);
    EXPECT_EQ(window.ControlAtPoint(347, 207), 4);
    hostsim::InstanceControls controls(*instance);
    const int32_t before = controls.Value(1);
    std::vector<uint32_t> pixels;
    // Every third pixel in both directions is enough to see the knob move: 33 rows of 37, 1221 in
    // all. The loop after the drag must walk the same grid in the same order, as the two lists are
    // compared whole.
    for (int32_t y = 160; y < 258; y += 3)
        for (int32_t x = 84; x < 193; x += 3)
            pixels.push_back(window.Pixel(x, y));
    // Rows count downward, so going from 240 to 160 is an upward drag of 80 pixels, which raises
    // the value. The idle ticks that follow come before the pixels are read again.
    window.Drag(138, 240, 138, 160);
    window.Idle(2);
    EXPECT_GT(controls.Value(1), before);
    std::vector<uint32_t> after;
    for (int32_t y = 160; y < 258; y += 3)
        for (int32_t x = 84; x < 193; x += 3)
            after.push_back(window.Pixel(x, y));
    EXPECT_NE(pixels, after) << "the knob shows its new value";
}

// Where the red needle is on the gain-reduction face: the mean column of
// its pixels (the face spans columns 191 to 292; "0" is on the right, "30"
// on the left), or -1 when no needle is seen. i_pixel answers 0xRRGGBB.
template <class PixelAt>
double NeedleColumnOf(const PixelAt& i_pixel)
{
    double sum = 0.0;
    int count = 0;
    for (int32_t y = 50; y < 91; ++y)
        for (int32_t x = 191; x < 293; ++x) {
            const uint32_t p = i_pixel(x, y);
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            // Strong red with little green and blue: (192, 32, 32) counts, while white, grey and a
            // dark red such as (128, 0, 0) do not. Averaging the columns makes the result
            // independent of how thick the needle is drawn; pixels in columns 200, 202 and 204
            // give 202.
            if (r > 140 && g < 90 && b < 90) {
                sum += x;
                ++count;
            }
        }
    // Column numbers here are at least 191, so -1 cannot be mistaken for a position. Callers
    // assert that the result is positive before they compare it, or a missing needle would pass as
    // one far to the left.
    return count > 0 ? sum / count : -1.0;
}

double NeedleColumn(hostsim::EditorWindow& io_window)
{
    return NeedleColumnOf([&](int32_t i_x, int32_t i_y) { return io_window.Pixel(i_x, i_y); });
}

TEST_F(Compressor, TheNeedleRestsAtNoReductionUntilAudioPlays)
{
    auto instance = Make();
    Set(*instance, "Compress", "8");
    hostsim::EditorWindow window(host, *instance);
    window.Idle(10);
    const double resting = NeedleColumn(window);
    ASSERT_GT(resting, 0.0) << "the needle is drawn";
    // The face is 102 columns wide from 191, so 262 lies about 70 percent of the way to its right
    // edge.
    EXPECT_GT(resting, 262.0) << "before any audio the needle points at 0 on the right";
    // The host's meter read agrees: no reduction.
    EXPECT_EQ(instance->ReadMeters()[0], int32_t(c_fullMeter));

    hostsim::Channels out;
    ASSERT_EQ(hostsim::RenderSignal(*instance, {Sine(0.9, 440.0, size_t(c_rate))}, out, 512), 0);
    window.Idle(2);
    const double reducing = NeedleColumn(window);
    ASSERT_GT(reducing, 0.0);
    // Measured against the resting column of this same window, so the test asks for a swing of
    // more than 15 columns and not for a particular needle position.
    EXPECT_LT(reducing, resting - 15.0) << "with reduction the needle swings toward 30";
}

TEST_F(Compressor, TheSideChainButtonsAppearWhenTheHostConnectsASideChain)
{
    auto instance = Make();
    hostsim::EditorWindow window(host, *instance);
    // Reads the window afresh at every call, so the same lambda serves before, during and after
    // the connection. The idle ticks after each SetSideChain call give the editor time to follow
    // the change.
    const auto area = [&] {
        std::vector<uint32_t> pixels;
        for (int32_t y = 266; y < 284; ++y)
            for (int32_t x = 75; x < 109; ++x)
                pixels.push_back(window.Pixel(x, y));
        return pixels;
    };
    const std::vector<uint32_t> hidden = area();
    ASSERT_EQ(instance->SetSideChain(true), 0);
    window.Idle(30);
    const std::vector<uint32_t> shown = area();
    EXPECT_NE(hidden, shown);
    ASSERT_EQ(instance->SetSideChain(false), 0);
    window.Idle(30);
    // The pixels must return exactly to what they were, so nothing of the buttons may be left
    // behind after the side chain is disconnected.
    EXPECT_EQ(area(), hidden);
}

TEST_F(Compressor, ACardInstancePostsItsConnectionRecordOnceConnected)
{
    auto instance = Make(c_cardType);
    hostsim::DSPCard card(*instance);
    // The card's console traces are captured only to keep them out of the test log. Each capture
    // has to be ended by GetCapturedStderr before another can start.
    testing::internal::CaptureStderr();
    card.Place(1);
    testing::internal::GetCapturedStderr();
    // The library's record but word 17 unscaled and no fifth routing word.
    const std::vector<int32_t> host = hostsim::DSPCard::HostConnectionRecord(1);
    // The expected record picks its words from the library's by position: 23, 22 and 17 first,
    // then 0 to 3, then a zero. The local vector hides the fixture's host from here on, but Make()
    // is a member function and still reaches the real one.
    EXPECT_EQ(card.ConnectionRecord(),
              (std::vector<int32_t>{host[23], host[22], host[17], host[0], host[1], host[2], host[3], 0}));
    card.Remove();
    EXPECT_TRUE(card.ConnectionRecord().empty());
    auto hostCPU = Make();
    // The exception may come from constructing the card or from reading the record; the check
    // accepts either.
    EXPECT_THROW(hostsim::DSPCard(*hostCPU).ConnectionRecord(), hostsim::HostError);
}

TEST_F(Compressor, ACardInstanceWritesItsWordsAndLatency)
{
    auto instance = Make(c_cardType);
    hostsim::DSPCard card(*instance);
    // The capture runs from before the placement until after the last control change, so traces
    // from both are searched below.
    testing::internal::CaptureStderr();
    ASSERT_NO_THROW(card.Place());
    EXPECT_EQ(card.Block(0).instanceWords, 19);
    EXPECT_EQ(card.Block(1).instanceWords, 26);
    EXPECT_EQ(card.Block(2).instanceWords, 7);
    EXPECT_EQ(card.Block(3).instanceWords, 6);
    EXPECT_EQ(card.Word(1, 17), 8388607);
    EXPECT_EQ(card.Word(1, 18), 131072);
    Set(*instance, "Compress", "10");
    // Compress 10 stands for -30 + 50 = 20 dB, a gain of 10, and a quarter of that is 2.5. The
    // word holds it negated and scaled by 2^18: -2.5 * 262144 = -655360.
    EXPECT_EQ(card.Word(0, 18), -655360);
    Set(*instance, "Limit", "On");
    // Limit multiplies the same factor by 12, so 2.5 becomes 30 and -30 * 262144 = -7864320.
    EXPECT_EQ(card.Word(0, 18), -7864320);
    const std::string traces = testing::internal::GetCapturedStderr();
    EXPECT_NE(traces.find("MUSH: "), std::string::npos);
    EXPECT_NE(traces.find("dspComp: "), std::string::npos);
    // The last valid index of each block, one less than the word counts checked above: 19, 26, 7
    // and 6. Change both together.
    const int32_t limits[4] = {18, 25, 6, 5};
    for (const ZvDSPWrite& write : card.Writes())
        EXPECT_LE(write.index, limits[write.block]) << "block " << write.block;

    // Plays the card's part by putting a level into its memory by hand. 4194304 is 2^22, half of
    // 2^23, and the "Out" meter must read it back as half of full scale. The small tolerance
    // leaves room for rounding between the two scales.
    card.StoreWord(0, 13, 4194304);
    EXPECT_NEAR(instance->ReadMeters()[1] / c_fullMeter, 0.5, 1e-6);
    int32_t samples = 0;
    ASSERT_EQ(hostsim::Latency(*instance, &samples), 0);
    EXPECT_EQ(samples, 3);
    auto hostInstance = Make();
    ASSERT_EQ(hostsim::Latency(*hostInstance, &samples), 0);
    EXPECT_EQ(samples, 1);
}

namespace {

using hosttooltest::HostRun;

// zovud-host on the words of a command line (no quoting: test paths hold no spaces).
HostRun RunHost(const std::string& i_arguments)
{
    std::vector<std::string> words;
    std::istringstream in(i_arguments);
    for (std::string word; in >> word;)
        words.push_back(word);
    return hosttooltest::RunZovudHost(words);
}

void WriteWav(const std::string& i_path, const std::vector<float>& i_samples, int i_channels = 1)
{
    hosttooltest::WriteFloatWav(i_path, i_samples, c_rate, i_channels);
}

// The process id in the directory name keeps test processes running at the same time out of each
// other's files. TearDown removes the directory with everything in it, also after a failed test,
// so nothing may be kept there.
struct CompressorCommand : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zovud-pk4-" + std::to_string(getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string File(const char* i_name) const { return (dir / i_name).string(); }
};

} // namespace

TEST_F(CompressorCommand, ASideChainFileDrivesTheReduction)
{
    const size_t frames = size_t(c_rate);
    WriteWav(File("main.wav"), Sine(0.02, 440.0, frames));
    WriteWav(File("key.wav"), Sine(0.9, 110.0, frames / 2));  // shorter: silence after
    const HostRun plain =
        RunHost("process --type k4R1 --in " + File("main.wav") + " --out " + File("plain.wav") + " --set Compress=10");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const HostRun keyed = RunHost("process --type k4R1 --in " + File("main.wav") + " --out " + File("keyed.wav") +
                                 " --set Compress=10 --sidechain " + File("key.wav"));
    ASSERT_EQ(keyed.status, 0) << keyed.err;
    // The text searched for ends in a minus sign, so a report of zero reduction without a sign
    // would not match.
    EXPECT_NE(keyed.out.find("Reduction: deepest reduction -"), std::string::npos) << keyed.out;
    const std::vector<float> a = hosttooltest::ReadSamples(File("plain.wav"));
    const std::vector<float> b = hosttooltest::ReadSamples(File("keyed.wav"));
    ASSERT_EQ(a.size(), frames);
    ASSERT_EQ(b.size(), frames);
    // Frames 11025 to 22050 lie wholly within the key, which ends at 22050, and leave out its
    // first quarter second, where the reduction is still setting in.
    EXPECT_LT(Rms(b, frames / 4, frames / 2), 0.6 * Rms(a, frames / 4, frames / 2));
}

TEST_F(CompressorCommand, BadSideChainFilesFailWithOneClearLine)
{
    WriteWav(File("main.wav"), Sine(0.2, 440.0, 4410));
    std::vector<float> stereo(8820, 0.1f);
    WriteWav(File("stereo.wav"), stereo, 2);
    // Leaves out --type, which each case adds along with its side-chain file. The input is valid
    // in all of them, so the side chain is the only thing to refuse. The last case passes a good
    // mono file, so there the type itself must be the reason.
    const std::string base = "process --in " + File("main.wav") + " --out " + File("out.wav") + " ";
    const struct {
        std::string arguments, message;
    } cases[] = {
        {base + "--type k4R1 --sidechain " + File("stereo.wav"), "the side chain takes 1"},
        {base + "--type k4R1 --sidechain " + File("missing.wav"),
         "cannot open '" + File("missing.wav") + "': No such file or directory"},
        {base + "--type eqAS --sidechain " + File("main.wav"), "takes no side-chain input"},
    };
    for (const auto& c : cases) {
        const HostRun result = RunHost(c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(CompressorCommand, CardTracesStayOffStandardOutput)
{
    const HostRun result = RunHost("editor --type k4T1 --png " + File("card.png"));
    EXPECT_EQ(result.out.find("dspComp"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("MUSH"), std::string::npos) << result.out;
    // Without this check the two above would also pass if the card printed no traces at all.
    EXPECT_NE(result.err.find("dspComp: "), std::string::npos) << result.err;
}

TEST_F(CompressorCommand, TheEditorCommandPicturesTheDraggedCompressKnob)
{
    const HostRun still = RunHost("editor --type k4R1 --png " + File("still.png"));
    ASSERT_EQ(still.status, 0) << still.err;
    // The drag is written as start:end, here 70 pixels straight up from a point on the Compress
    // knob.
    const HostRun dragged = RunHost("editor --type k4R1 --drag 138,240:138,170 --png " + File("dragged.png"));
    ASSERT_EQ(dragged.status, 0) << dragged.err;
    ASSERT_TRUE(std::filesystem::exists(File("dragged.png")));
    EXPECT_NE(hosttooltest::ReadWhole(File("still.png")), hosttooltest::ReadWhole(File("dragged.png")));
}

// editor --sidechain plays the key beside --in as process does: the editor
// shows the side-chain switches, which it shows only with a side chain
// connected, and its needle the reduction the loud key drives on a quiet
// input, which alone drives none.
TEST_F(CompressorCommand, TheEditorCommandPicturesTheKeyedCompressor)
{
    const size_t frames = size_t(c_rate);
    WriteWav(File("main.wav"), Sine(0.02, 440.0, frames));
    WriteWav(File("key.wav"), Sine(0.9, 110.0, frames));
    // Runs the editor command with the arguments common to both pictures plus those given, and
    // returns the PNG as three bytes per pixel, row by row. Its checks are EXPECTs because it
    // returns a value; the size assertions after the calls stop the test before a missing picture
    // is indexed.
    const auto picture = [&](const std::string& i_name, const std::vector<std::string>& i_key) {
        std::vector<std::string> arguments = {"editor", "--type", "k4R1", "--in", File("main.wav"),
                                              "--set", "Compress=10", "--png", File(i_name.c_str())};
        arguments.insert(arguments.end(), i_key.begin(), i_key.end());
        const HostRun run = hosttooltest::RunZovudHost(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        int width = 0, height = 0;
        std::vector<uint8_t> rgb = testsupport::ReadPngRgb(File(i_name.c_str()), &width, &height);
        EXPECT_EQ(width, 481);
        EXPECT_EQ(height, 300);
        return rgb;
    };
    const std::vector<uint8_t> plain = picture("plain.png", {});
    const std::vector<uint8_t> keyed = picture("keyed.png", {"--sidechain", File("key.wav")});
    ASSERT_EQ(plain.size(), size_t(481 * 300 * 3));
    ASSERT_EQ(keyed.size(), plain.size());
    const auto pixel = [](const std::vector<uint8_t>& i_rgb) {
        // The inner lambda keeps a reference to the picture, so the vector must outlive it. Column
        // 191 of row 50 starts at byte (50 * 481 + 191) * 3 = 72723. The bytes are packed as
        // 0xRRGGBB, the form NeedleColumnOf expects.
        return [&i_rgb](int32_t i_x, int32_t i_y) {
            const uint8_t* at = i_rgb.data() + (size_t(i_y) * 481 + size_t(i_x)) * 3;
            return (uint32_t(at[0]) << 16) | (uint32_t(at[1]) << 8) | at[2];
        };
    };
    // The SC switch beside SIDECHAIN and the LSTN switch beside LISTEN.
    const auto area = [&](const std::vector<uint8_t>& i_rgb, int32_t i_left, int32_t i_right) {
        std::vector<uint32_t> pixels;
        for (int32_t y = 266; y < 284; ++y)
            for (int32_t x = i_left; x < i_right; ++x)
                pixels.push_back(pixel(i_rgb)(x, y));
        return pixels;
    };
    EXPECT_NE(area(plain, 75, 109), area(keyed, 75, 109)) << "the SC switch is shown";
    EXPECT_NE(area(plain, 372, 408), area(keyed, 372, 408)) << "the LSTN switch is shown";
    // A counter-check: a strip outside the switches must match exactly, so the differences above
    // cannot come from the whole picture having shifted or changed colour.
    EXPECT_EQ(area(plain, 150, 200), area(keyed, 150, 200)) << "the SIDECHAIN label stands in both";
    const double resting = NeedleColumnOf(pixel(plain));
    const double keyedNeedle = NeedleColumnOf(pixel(keyed));
    ASSERT_GT(resting, 255.0) << "the quiet input alone is hardly reduced";
    ASSERT_GT(keyedNeedle, 0.0);
    EXPECT_LT(keyedNeedle, resting - 15.0) << "the key drives the reduction";

    // A side chain needs the input it plays beside, a mono file, a type
    // that takes one; nothing is written otherwise.
    std::vector<float> stereo(8820, 0.1f);
    WriteWav(File("stereo.wav"), stereo, 2);
    // The expected status tells two kinds of refusal apart: 2 when the arguments themselves do not
    // fit together, 1 when the file or the type turns out to be unsuitable.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } refused[] = {
        {{"--type", "k4R1", "--sidechain", File("key.wav")}, 2, "it needs --in FILE"},
        {{"--type", "k4R1", "--in", File("main.wav"), "--sidechain", File("stereo.wav")}, 1, "the side chain takes 1"},
        {{"--type", "eqAS", "--in", File("main.wav"), "--sidechain", File("key.wav")}, 1,
         "type 'eqAS' takes no side-chain input"},
    };
    for (const auto& c : refused) {
        // Every refused run is given the same --png path, so one look after the loop shows that
        // none of them wrote a picture.
        std::vector<std::string> arguments = {"editor", "--png", File("refused.png")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const HostRun run = hosttooltest::RunZovudHost(arguments);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(hosttooltest::LineCount(run.err), 1) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(File("refused.png")));
}
