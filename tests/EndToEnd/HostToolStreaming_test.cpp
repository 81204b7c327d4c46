// zovud-host process reads, renders and writes block by block: long files
// keep its memory flat and render as the whole-file host did, and files
// that end before the audio they declare are refused.
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <sndfile.h>
#include <sys/stat.h>
#include <thread>

#include "EndToEnd/HostToolRun.h"
#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"

using namespace hosttooltest;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool c_sanitized = true;
#else
constexpr bool c_sanitized = false;
#endif

constexpr int c_rate = 44100;
constexpr size_t c_piece = 512 * 256;

// A mono float file of i_frames frames: a tone whose level wanders, over
// noise, written piece by piece.
void WriteLongFile(const std::string& i_path, size_t i_frames)
{
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = c_rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    std::vector<float> piece(c_piece);
    for (size_t start = 0; start < i_frames; start += c_piece) {
        const size_t frames = std::min(c_piece, i_frames - start);
        for (size_t i = 0; i < frames; ++i) {
            const double t = double(start + i) / c_rate;
            piece[i] = float(0.4 * (1.0 + std::sin(0.3 * t)) * std::sin(2.0 * M_PI * 220.0 * t)) + noise(random);
        }
        ASSERT_EQ(sf_writef_float(file, piece.data(), sf_count_t(frames)), sf_count_t(frames));
    }
    sf_close(file);
}

// Renders the file the way the host did before it streamed: host-CPU
// blocks of 512 frames, settings through the host's controls, playback
// started from a reset algorithm, no idle.
// Pieces of whole blocks give the same samples as one long call, so the
// reference never holds the file; each piece is compared with the output.
void ExpectSameAsWholeFileRender(const std::string& i_in, const std::string& i_out,
                                 const std::vector<std::pair<std::string, std::string>>& i_settings)
{
    hostsim::Host host(ZOVUD_BUNDLE_DIR);
    host.Load();
    ASSERT_EQ(host.SetSampleRate(c_rate), 0);
    auto instance = host.CreateInstance(zovud::FourCC("eqAS"));
    hostsim::InstanceControls controls(*instance);
    for (const auto& [name, text] : i_settings) {
        int32_t value = 0;
        const int32_t number = controls.FindByName(name);
        ASSERT_EQ(controls.ValueFromText(number, text, &value), 0);
        ASSERT_EQ(controls.SetValue(number, value), 0);
    }
    ASSERT_EQ(hostsim::ResetAtPlaybackStart(*instance), 0);
    SF_INFO inInfo{}, outInfo{};
    SNDFILE* in = sf_open(i_in.c_str(), SFM_READ, &inInfo);
    SNDFILE* out = sf_open(i_out.c_str(), SFM_READ, &outInfo);
    ASSERT_TRUE(in && out);
    EXPECT_EQ(outInfo.frames, inInfo.frames);
    EXPECT_EQ(outInfo.format, inInfo.format);
    hostsim::Channels piece(1, std::vector<float>(c_piece));
    hostsim::Channels expected;
    std::vector<float> got(c_piece);
    size_t differing = 0;
    for (sf_count_t start = 0; start < inInfo.frames; start += sf_count_t(c_piece)) {
        const sf_count_t frames = std::min(sf_count_t(c_piece), inInfo.frames - start);
        piece[0].resize(size_t(frames));
        ASSERT_EQ(sf_readf_float(in, piece[0].data(), frames), frames);
        ASSERT_EQ(hostsim::RenderSignal(*instance, piece, expected, 512), 0);
        ASSERT_EQ(sf_readf_float(out, got.data(), frames), frames);
        differing += size_t(frames) - size_t(std::equal(got.begin(), got.begin() + frames, expected[0].begin())
                                                 ? frames
                                                 : 0);
    }
    EXPECT_EQ(differing, 0u);
    sf_close(in);
    sf_close(out);
}

} // namespace

TEST(HostToolStreaming, TenMinutesKeepMemoryFlatAndRenderAsBefore)
{
    ScratchFolder folder("zovud-long");
    const size_t tenMinutes = size_t(c_rate) * 600;
    WriteLongFile(folder / "long.wav", tenMinutes);
    WriteLongFile(folder / "short.wav", size_t(c_rate) * 5);
    const std::vector<std::string> settings = {"--type", "eqAS", "--set", "Bass=6", "--set", "Treble=-4"};
    auto run = [&](const std::string& i_name) {
        std::vector<std::string> arguments = {"process", "--in", folder / (i_name + ".wav"), "--out",
                                              folder / (i_name + "-out.wav")};
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        return RunZovudHost(arguments);
    };
    const HostRun shortRun = run("short");
    const HostRun longRun = run("long");
    ASSERT_EQ(shortRun.status, 0) << shortRun.err;
    ASSERT_EQ(longRun.status, 0) << longRun.err;
    // The whole file as floats would be 106 MB.
    if (!c_sanitized) {
        EXPECT_LT(longRun.peakKilobytes, 64 * 1024);
    }
    EXPECT_LT(longRun.peakKilobytes, shortRun.peakKilobytes + 8 * 1024)
        << "short file " << shortRun.peakKilobytes << " kB";
    RecordProperty("peakKilobytes", int(longRun.peakKilobytes));
    ExpectSameAsWholeFileRender(folder / "long.wav", folder / "long-out.wav", {{"Bass", "6"}, {"Treble", "-4"}});
}

namespace {

// A 16-bit mono WAV whose header declares i_declaredFrames frames and whose
// data holds i_frames.
void WriteDeclaringWav(const std::string& i_path, uint32_t i_declaredFrames, uint32_t i_frames)
{
    auto word = [](std::string& io_bytes, uint32_t i_value, int i_size) {
        for (int i = 0; i < i_size; ++i)
            io_bytes.push_back(char((i_value >> (8 * i)) & 0xff));
    };
    const uint32_t dataBytes = i_declaredFrames * 2;
    std::string bytes = "RIFF";
    word(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    word(bytes, 16, 4);
    word(bytes, 1, 2);
    word(bytes, 1, 2);
    word(bytes, c_rate, 4);
    word(bytes, c_rate * 2, 4);
    word(bytes, 2, 2);
    word(bytes, 16, 2);
    bytes += "data";
    word(bytes, dataBytes, 4);
    for (uint32_t i = 0; i < i_frames; ++i)
        word(bytes, uint32_t(int16_t(1000.0 * std::sin(0.05 * i))) & 0xffff, 2);
    std::ofstream(i_path, std::ios::binary) << bytes;
}

} // namespace

TEST(HostToolStreaming, FilesEndingBeforeTheirDeclaredAudioAreRefused)
{
    ScratchFolder folder("zovud-short-data");
    // Cut short: a 2-second file whose last 1.5 seconds are gone. Far more
    // declared than held: 2 KB of data under a header of two billion frames.
    WriteDeclaringWav(folder / "cut.wav", 2 * c_rate, c_rate / 2);
    WriteDeclaringWav(folder / "huge.wav", 2000000000u, 1000);
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"cut", "ends after 22050 of the 88200 frames it declares"},
        {"huge", "ends after 1000 of the 2000000000 frames it declares"},
    };
    for (const auto& c : cases) {
        for (const char* type : {"k4R1", "eqAS"}) {
            const std::string out = folder / (std::string(c.name) + "-out.wav");
            const HostRun run =
                RunZovudHost({"process", "--type", type, "--in", folder / (std::string(c.name) + ".wav"), "--out", out});
            EXPECT_EQ(run.status, 1) << c.name;
            EXPECT_EQ(LineCount(run.err), 1) << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            EXPECT_TRUE(run.out.empty()) << run.out;
            EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
            if (!c_sanitized) {
                EXPECT_LT(run.peakKilobytes, 64 * 1024) << c.name;
            }
        }
    }
    // Only the two inputs are left: no output, no temporary file.
    EXPECT_EQ(folder.Names().size(), 2u);
}

namespace {

// A 16-bit mono file in i_format ("wav", "au", "aiff") whose header
// declares i_declaredFrames frames (in its data size, or for an AIFF in its
// COMM chunk) and whose data holds i_frames, written as the formats' own
// documents lay them out.
std::string DeclaringFile(const std::string& i_format, uint32_t i_declaredFrames, uint32_t i_frames)
{
    std::string bytes;
    auto little = [&](uint32_t i_value, int i_size) {
        for (int i = 0; i < i_size; ++i)
            bytes.push_back(char((i_value >> (8 * i)) & 0xff));
    };
    auto big = [&](uint32_t i_value, int i_size) {
        for (int i = i_size - 1; i >= 0; --i)
            bytes.push_back(char((i_value >> (8 * i)) & 0xff));
    };
    const bool bigEndian = i_format != "wav";
    auto samples = [&] {
        for (uint32_t i = 0; i < i_frames; ++i) {
            const uint32_t v = uint32_t(int16_t(1000.0 * std::sin(0.05 * i))) & 0xffff;
            bigEndian ? big(v, 2) : little(v, 2);
        }
    };
    if (i_format == "wav") {
        bytes = "RIFF";
        little(36 + 2 * i_declaredFrames, 4);
        bytes += "WAVEfmt ";
        for (const auto& [value, size] : std::vector<std::pair<uint32_t, int>>{
                 {16, 4}, {1, 2}, {1, 2}, {c_rate, 4}, {c_rate * 2, 4}, {2, 2}, {16, 2}})
            little(value, size);
        bytes += "data";
        little(2 * i_declaredFrames, 4);
    } else if (i_format == "au") {
        bytes = ".snd";
        for (const uint32_t value : {24u, 2 * i_declaredFrames, 3u, uint32_t(c_rate), 1u})
            big(value, 4);
    } else {
        bytes = "FORM";
        big(4 + 26 + 16 + 2 * i_declaredFrames, 4);
        bytes += "AIFFCOMM";
        big(18, 4);
        big(1, 2);
        big(i_declaredFrames, 4);
        big(16, 2);
        // 44100 as an 80-bit extended float: exponent 16383 + 15, mantissa 0xAC44 << 48.
        big(0x400E, 2);
        big(0xAC440000, 4);
        big(0, 4);
        bytes += "SSND";
        big(8 + 2 * i_frames, 4);
        big(0, 4);
        big(0, 4);
    }
    samples();
    return bytes;
}

} // namespace

// A file cut short or damaged is refused with its reason wherever it comes
// from: standard input (the declared length read from the stream's header),
// a side chain, an AIFF whose COMM chunk declares more than its SSND chunk
// holds or that ends inside its header, a WAV whose data size is 0 with
// audio after it. Whole files in the same shapes render.
TEST(HostToolStreaming, CutAndDamagedInputIsRefusedWhereverItComesFrom)
{
    ScratchFolder folder("zovud-cut-inputs");
    auto write = [&](const std::string& i_name, const std::string& i_bytes) {
        std::ofstream(folder / i_name, std::ios::binary) << i_bytes;
        return folder / i_name;
    };
    for (const char* format : {"wav", "au", "aiff"}) {
        write(std::string("cut.") + format, DeclaringFile(format, 2 * c_rate, c_rate / 2));
        write(std::string("whole.") + format, DeclaringFile(format, c_rate / 2, c_rate / 2));
    }
    const std::string aiff = DeclaringFile("aiff", 2 * c_rate, 2 * c_rate);
    write("header.aiff", aiff.substr(0, 54));
    std::string empty = DeclaringFile("wav", 0, c_rate / 2);
    write("empty-data.wav", empty);
    const std::string main = write("main.wav", DeclaringFile("wav", c_rate, c_rate));
    const std::string cutSays = "ends after 22050 of the 88200 frames it declares";
    const struct {
        std::vector<std::string> arguments;
        std::string stdinFile;
        std::string says;  // "" for a run that succeeds
    } cases[] = {
        {{"--in", "-"}, folder / "cut.wav", "standard input " + cutSays},
        {{"--in", "-"}, folder / "cut.au", "standard input " + cutSays},
        {{"--in", "-"}, folder / "cut.aiff", "standard input " + cutSays},
        {{"--in", "-"}, folder / "whole.wav", ""},
        {{"--in", "-"}, folder / "whole.au", ""},
        {{"--in", "-"}, folder / "whole.aiff", ""},
        {{"--in", folder / "cut.aiff"}, "", cutSays},
        {{"--in", folder / "whole.aiff"}, "", ""},
        {{"--in", folder / "header.aiff"}, "", "ends after 0 of the 88200 frames it declares"},
        {{"--in", folder / "empty-data.wav"}, "", "declares an empty data chunk with more bytes after it"},
        {{"--in", main, "--sidechain", folder / "cut.wav"}, "", "audio file '" + folder / "cut.wav" + "' " + cutSays},
        {{"--in", main, "--sidechain", folder / "whole.wav"}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stdinFile + " " + c.arguments.back());
        const std::string out = folder / "out.wav";
        std::vector<std::string> arguments = {"process", "--type", "k4R1", "--out", out};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        HostRunOptions options;
        options.stdinFile = c.stdinFile;
        const HostRun run = RunZovudHost(arguments, options);
        if (c.says.empty()) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(std::filesystem::exists(out));
            std::filesystem::remove(out);
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(LineCount(run.err), 1) << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
}

// FLAC through a pipe on standard input, which libsndfile reads only by
// seeking: the host keeps it in a temporary file first and renders it as
// it renders the same file on disk.
TEST(HostToolStreaming, FlacOnAPipeRendersAsTheFileDoes)
{
    ScratchFolder folder("zovud-flac-pipe");
    std::vector<float> tone(static_cast<size_t>(c_rate));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.5 * std::sin(0.03 * double(i)));
    {
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = c_rate;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open((folder / "in.flac").c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        sf_writef_float(file, tone.data(), sf_count_t(tone.size()));
        sf_close(file);
    }
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    std::thread feeder([&] {
        std::ofstream pipe(folder / "pipe", std::ios::binary);
        pipe << ReadWhole(folder / "in.flac");
    });
    HostRunOptions options;
    options.stdinFile = folder / "pipe";
    const HostRun piped =
        RunZovudHost({"process", "--type", "eqAS", "--in", "-", "--out", folder / "piped.wav"}, options);
    feeder.join();
    ASSERT_EQ(piped.status, 0) << piped.err;
    const HostRun file =
        RunZovudHost({"process", "--type", "eqAS", "--in", folder / "in.flac", "--out", folder / "file.wav"});
    ASSERT_EQ(file.status, 0) << file.err;
    const std::vector<float> fromPipe = ReadSamples(folder / "piped.wav");
    EXPECT_EQ(fromPipe.size(), tone.size());
    EXPECT_TRUE(fromPipe == ReadSamples(folder / "file.wav"));
}
