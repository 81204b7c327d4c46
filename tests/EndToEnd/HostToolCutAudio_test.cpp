// Cut and damaged audio in every format libsndfile reads. The host's reader
// hands out only audio the file holds, the samples of the intact file, and
// refuses a file that declares more than it holds with the frames declared
// and held; a header cut or damaged before its audio is refused with its
// reason, never read as an empty file. Each fixture is written whole by
// libsndfile, then cut.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "EndToEnd/DrumsRunFiles.h"
#include "EndToEnd/HostToolRun.h"
#include "HostSim/HostError.h"
#include "HostTool/AudioFiles.h"

using namespace hosttooltest;

namespace {

constexpr int c_frames = 4800;

std::string Bytes(const std::string& i_path)
{
    return ReadWhole(i_path);
}

void Put(const std::string& i_path, const std::string& i_bytes)
{
    std::ofstream(i_path, std::ios::binary | std::ios::trunc) << i_bytes;
}

// A tone of i_frames frames in the format, written by libsndfile; answers
// channel 0 as libsndfile reads it back.
std::vector<float> WriteWhole(const std::string& i_path, int i_format, int i_rate, int i_channels,
                              int i_frames = c_frames)
{
    SF_INFO info{};
    info.samplerate = i_rate;
    info.channels = i_channels;
    info.format = i_format;
    SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << i_path << ": " << sf_strerror(nullptr);
    if (!file)
        return {};
    std::vector<float> data(size_t(i_frames * i_channels));
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = float(0.5 * std::sin(0.011 * double(i)));
    sf_writef_float(file, data.data(), i_frames);
    sf_close(file);
    SF_INFO back{};
    file = sf_open(i_path.c_str(), SFM_READ, &back);
    EXPECT_NE(file, nullptr) << i_path;
    if (!file)
        return {};
    std::vector<float> read(size_t(back.frames * back.channels));
    sf_readf_float(file, read.data(), back.frames);
    sf_close(file);
    std::vector<float> channel;
    for (size_t i = 0; i < read.size(); i += size_t(back.channels))
        channel.push_back(read[i]);
    return channel;
}

struct SOutcome {
    std::vector<float> channel;  // channel 0 of what the reader handed out
    std::string error;           // "" when the file was taken
};

SOutcome ReadThrough(const std::string& i_path)
{
    SOutcome outcome;
    try {
        hosttool::AudioReader reader(i_path);
        std::vector<std::vector<float>> block(size_t(reader.Channels()), std::vector<float>(1000));
        while (const size_t got = reader.Read(block, 1000))
            outcome.channel.insert(outcome.channel.end(), block[0].begin(), block[0].begin() + long(got));
        reader.CheckComplete();
    } catch (const hostsim::HostError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

bool IsPrefixOf(const std::vector<float>& i_part, const std::vector<float>& i_whole)
{
    if (i_part.size() > i_whole.size())
        return false;
    for (size_t i = 0; i < i_part.size(); ++i)
        if (std::fabs(i_part[i] - i_whole[i]) > 1e-6f)
            return false;
    return true;
}

} // namespace

TEST(HostToolCutAudio, EveryFormatRefusesAFileCutShort)
{
    ScratchFolder folder("zovud-cut-formats");
    // Formats that say how long their audio is refuse every cut; those that
    // do not (the audio runs to the end of the file) refuse a cut inside a
    // frame and read one at a whole frame as a shorter file.
    const struct {
        const char* name;
        int format;
        int rate;
        bool saysItsLength;
    } formats[] = {
        {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, true},
        {"wavex", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 48000, true},
        {"w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 48000, true},
        {"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 48000, true},
        {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 48000, true},
        {"au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 48000, true},
        {"caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 48000, true},
        {"voc", SF_FORMAT_VOC | SF_FORMAT_PCM_16, 48000, true},
        {"avr", SF_FORMAT_AVR | SF_FORMAT_PCM_16, 48000, true},
        {"mpc", SF_FORMAT_MPC2K | SF_FORMAT_PCM_16, 48000, true},
        {"sds", SF_FORMAT_SDS | SF_FORMAT_PCM_16, 48000, true},
        {"iff", SF_FORMAT_SVX | SF_FORMAT_PCM_16, 48000, true},
        {"mat4", SF_FORMAT_MAT4 | SF_FORMAT_PCM_16, 48000, true},
        {"mat5", SF_FORMAT_MAT5 | SF_FORMAT_PCM_16, 48000, true},
        {"nist", SF_FORMAT_NIST | SF_FORMAT_PCM_16, 48000, true},
        {"htk", SF_FORMAT_HTK | SF_FORMAT_PCM_16, 48000, true},
        {"wve", SF_FORMAT_WVE | SF_FORMAT_ALAW, 8000, true},
        {"paf", SF_FORMAT_PAF | SF_FORMAT_PCM_16, 48000, false},
        {"pvf", SF_FORMAT_PVF | SF_FORMAT_PCM_16, 48000, false},
        {"ircam", SF_FORMAT_IRCAM | SF_FORMAT_PCM_16, 48000, false},
        // libsndfile's writer leaves an XI file's length out.
        {"xi", SF_FORMAT_XI | SF_FORMAT_DPCM_16, 44100, false},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        const std::string path = folder / (std::string("whole.") + format.name);
        const std::vector<float> whole = WriteWhole(path, format.format, format.rate, 1);
        ASSERT_EQ(whole.size(), size_t(c_frames));
        const SOutcome intact = ReadThrough(path);
        EXPECT_EQ(intact.error, "");
        EXPECT_EQ(intact.channel.size(), size_t(c_frames));
        EXPECT_TRUE(IsPrefixOf(intact.channel, whole));

        const std::string bytes = Bytes(path);
        const std::string cut = folder / (std::string("cut.") + format.name);
        for (const size_t missing : {size_t(1), size_t(2), size_t(2 * c_frames / 3)}) {
            SCOPED_TRACE(missing);
            Put(cut, bytes.substr(0, bytes.size() - missing));
            const SOutcome outcome = ReadThrough(cut);
            // Whatever was handed out is the intact file's audio.
            EXPECT_TRUE(IsPrefixOf(outcome.channel, whole));
            if (!format.saysItsLength) {
                // Two bytes to a frame.
                const size_t held = c_frames - missing / 2;
                if (missing % 2 == 0) {
                    EXPECT_EQ(outcome.error, "");
                    EXPECT_EQ(outcome.channel.size(), held);
                } else {
                    EXPECT_EQ(outcome.error, "audio file '" + cut + "' ends inside frame " + std::to_string(held) +
                                                 ": it is cut short or damaged");
                }
            } else if (outcome.error.empty()) {
                // The cut took no audio (a VOC file's closing byte).
                EXPECT_EQ(outcome.channel.size(), size_t(c_frames));
            } else if (outcome.error.find("cannot read") != 0) {
                // Refused after the frames it holds, or (the header being
                // damaged by the cut) as it opens.
                EXPECT_EQ(outcome.error, "audio file '" + cut + "' ends after " +
                                             std::to_string(outcome.channel.size()) + " of the " +
                                             std::to_string(c_frames) +
                                             " frames it declares: it is cut short or damaged");
                if (missing <= 2) {
                    EXPECT_GE(outcome.channel.size(), size_t(c_frames * 9 / 10));
                }
            }
        }
    }
}

namespace {

// A 16-bit AU file with a 20-byte annotation before its audio, as the
// format's document lays it out.
std::string AnnotatedAu(int i_channels)
{
    std::string bytes = ".snd";
    auto big = [&](uint32_t i_value) {
        for (int i = 3; i >= 0; --i)
            bytes.push_back(char((i_value >> (8 * i)) & 0xff));
    };
    for (const uint32_t value : {44u, uint32_t(2 * c_frames * i_channels), 3u, 48000u, uint32_t(i_channels)})
        big(value);
    bytes += "made by hand, in 20.";
    for (int i = 0; i < c_frames * i_channels; ++i) {
        const int16_t sample = int16_t(8000.0 * std::sin(0.02 * i));
        bytes.push_back(char((uint16_t(sample) >> 8) & 0xff));
        bytes.push_back(char(uint16_t(sample) & 0xff));
    }
    return bytes;
}

// The same file with its 32-bit little-endian field at i_at set.
std::string WithField(std::string i_bytes, size_t i_at, uint32_t i_value)
{
    for (int i = 0; i < 4; ++i)
        i_bytes[i_at + size_t(i)] = char((i_value >> (8 * i)) & 0xff);
    return i_bytes;
}

} // namespace

// Headers cut or damaged before their audio, which libsndfile opens as files
// of no audio or refuses in its own words: a WAV cut inside its data
// chunk's size or before it, an AU cut inside its annotation, IRCAM, XI and
// PVF files cut inside their headers, a WAV whose data chunk says less than
// one frame with the audio after it, a rate of 0.
TEST(HostToolCutAudio, DamagedHeadersAreRefusedWithTheirReason)
{
    ScratchFolder folder("zovud-damaged-headers");
    WriteWhole(folder / "stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2);
    WriteWhole(folder / "mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1);
    WriteWhole(folder / "whole.ircam", SF_FORMAT_IRCAM | SF_FORMAT_PCM_16, 48000, 1);
    WriteWhole(folder / "whole.xi", SF_FORMAT_XI | SF_FORMAT_DPCM_16, 44100, 1);
    WriteWhole(folder / "whole.pvf", SF_FORMAT_PVF | SF_FORMAT_PCM_16, 48000, 1);
    const std::string wav = Bytes(folder / "stereo.wav");
    const std::string mono = Bytes(folder / "mono.wav");
    const std::string ircam = Bytes(folder / "whole.ircam");
    const std::string xi = Bytes(folder / "whole.xi");
    const std::string pvf = Bytes(folder / "whole.pvf");
    // The header's sizes: IRCAM's is fixed, XI's and PVF's are what comes
    // before the audio.
    ASSERT_EQ(ircam.size(), 1024u + 2 * c_frames);
    const size_t xiHeader = xi.size() - 2 * c_frames, pvfHeader = pvf.size() - 2 * c_frames;
    ASSERT_EQ(pvf[pvfHeader - 1], '\n');
    ASSERT_EQ(wav.substr(36, 4), "data");
    ASSERT_EQ(mono.substr(36, 4), "data");
    const std::string au = AnnotatedAu(1);
    Put(folder / "whole.au", au);
    ASSERT_EQ(ReadThrough(folder / "whole.au").channel.size(), size_t(c_frames));
    const std::string headerCut = "ends inside its header: it is cut short or damaged";
    const struct {
        std::string name;
        std::string bytes;
        std::string says;
    } cases[] = {
        {"cut41.wav", wav.substr(0, 41), headerCut},
        {"cut42.wav", wav.substr(0, 42), headerCut},
        {"cut43.wav", wav.substr(0, 43), headerCut},
        {"cut38.wav", wav.substr(0, 38), headerCut},
        {"cut16.ircam", ircam.substr(0, 16), headerCut},
        {"cut1023.ircam", ircam.substr(0, 1023), headerCut},
        {"cut100.xi", xi.substr(0, 100), headerCut},
        {"cut.xi", xi.substr(0, xiHeader - 1), headerCut},
        {"cut.pvf", pvf.substr(0, pvfHeader - 1), headerCut},
        {"rate0.wav", WithField(wav, 24, 0), "declares a sample rate of 0 Hz: its header is damaged"},
        {"rate0.au", WithField(au, 16, 0), "declares a sample rate of 0 Hz: its header is damaged"},
        {"cut24.au", au.substr(0, 24), headerCut},
        {"cut33.au", au.substr(0, 33), headerCut},
        {"cut43.au", au.substr(0, 43), headerCut},
        {"data0.wav", WithField(wav, 40, 0), "declares an empty data chunk with more bytes after it"},
        {"data1.wav", WithField(wav, 40, 1), "declares a data chunk of 1 byte with more bytes after it"},
        {"data2.wav", WithField(wav, 40, 2), "declares a data chunk of 2 bytes with more bytes after it"},
        {"data3.wav", WithField(wav, 40, 3), "declares a data chunk of 3 bytes with more bytes after it"},
        // One frame of a mono file, the rest of its audio after the chunk.
        {"mono-data2.wav", WithField(mono, 40, 2), "declares a data chunk of 2 bytes with more bytes after it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(folder / c.name, c.bytes);
        const SOutcome outcome = ReadThrough(folder / c.name);
        EXPECT_EQ(outcome.error.rfind("audio file '" + folder / c.name + "' " + c.says, 0), 0u) << outcome.error;
        EXPECT_TRUE(outcome.channel.empty());
    }

    // Through the host, an earlier output stays.
    for (const char* name : {"cut42.wav", "cut33.au", "data2.wav"}) {
        SCOPED_TRACE(name);
        Put(folder / "out.wav", "EARLIER");
        const HostRun run =
            RunZovudHost({"process", "--type", "eqAS", "--in", folder / name, "--out", folder / "out.wav"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(LineCount(run.err), 1) << run.err;
        EXPECT_NE(run.err.find("audio file '" + folder / name + "'"), std::string::npos) << run.err;
        EXPECT_EQ(ReadWhole(folder / "out.wav"), "EARLIER");
    }
}

namespace {

// zovud-host process with standard input fed through a pipe from i_file.
HostRun ProcessFromPipe(ScratchFolder& i_folder, const std::string& i_file, const std::string& i_out)
{
    const std::string pipe = i_folder / "pipe";
    std::filesystem::remove(pipe);
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread feeder([&] {
        std::ofstream to(pipe, std::ios::binary);
        to << ReadWhole(i_file);
    });
    HostRunOptions options;
    options.stdinFile = pipe;
    HostRun run = RunZovudHost({"process", "--type", "eqAS", "--in", "-", "--out", i_out}, options);
    feeder.join();
    std::filesystem::remove(pipe);
    return run;
}

} // namespace

// Standard input, from a file or a pipe: formats that do not stream through
// a pipe are kept whole first, then read and checked as files are.
TEST(HostToolCutAudio, StandardInputIsCheckedAsFilesAre)
{
    ScratchFolder folder("zovud-cut-stdin");
    for (const char* name : {"caf", "w64", "rf64"}) {
        SCOPED_TRACE(name);
        const std::string whole = folder / (std::string("whole.") + name);
        const int major = std::string(name) == "caf" ? SF_FORMAT_CAF : std::string(name) == "w64" ? SF_FORMAT_W64
                                                                                                  : SF_FORMAT_RF64;
        WriteWhole(whole, major | SF_FORMAT_PCM_16, 48000, 1);
        const std::string bytes = Bytes(whole);
        const std::string cut = folder / (std::string("cut.") + name);
        Put(cut, bytes.substr(0, bytes.size() - 2));

        const HostRun piped = ProcessFromPipe(folder, whole, folder / "piped.wav");
        ASSERT_EQ(piped.status, 0) << piped.err;
        const HostRun file = RunZovudHost({"process", "--type", "eqAS", "--in", whole, "--out", folder / "file.wav"});
        ASSERT_EQ(file.status, 0) << file.err;
        EXPECT_EQ(ReadSamples(folder / "piped.wav").size(), size_t(c_frames));
        EXPECT_TRUE(ReadSamples(folder / "piped.wav") == ReadSamples(folder / "file.wav"));

        const std::string says = "standard input ends after 4799 of the 4800 frames it declares";
        const HostRun cutPipe = ProcessFromPipe(folder, cut, folder / "cut-out.wav");
        EXPECT_EQ(cutPipe.status, 1);
        EXPECT_NE(cutPipe.err.find(says), std::string::npos) << cutPipe.err;
        HostRunOptions options;
        options.stdinFile = cut;
        const HostRun cutFile =
            RunZovudHost({"process", "--type", "eqAS", "--in", "-", "--out", folder / "cut-out.wav"}, options);
        EXPECT_EQ(cutFile.status, 1);
        EXPECT_NE(cutFile.err.find(says), std::string::npos) << cutFile.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "cut-out.wav"));
    }
}

// An AU stream written without its length (as the host writes one to a
// pipe) runs to its end: one that ends inside a frame is refused, a whole
// one renders every frame.
TEST(HostToolCutAudio, AnAuStreamOfUnknownLengthCutInsideAFrameIsRefused)
{
    ScratchFolder folder("zovud-cut-au-stream");
    std::string stream = AnnotatedAu(2);
    for (size_t i = 8; i < 12; ++i)
        stream[i] = char(0xFF);
    Put(folder / "whole.au", stream);
    Put(folder / "cut.au", stream.substr(0, stream.size() - 2));
    const HostRun whole = ProcessFromPipe(folder, folder / "whole.au", folder / "whole.wav");
    ASSERT_EQ(whole.status, 0) << whole.err;
    SF_INFO info{};
    SNDFILE* file = sf_open((folder / "whole.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, c_frames);
    sf_close(file);

    Put(folder / "out.wav", "EARLIER");
    const HostRun cut = ProcessFromPipe(folder, folder / "cut.au", folder / "out.wav");
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(LineCount(cut.err), 1) << cut.err;
    EXPECT_NE(cut.err.find("standard input ends inside frame 4800: it is cut short or damaged"), std::string::npos)
        << cut.err;
    EXPECT_EQ(ReadWhole(folder / "out.wav"), "EARLIER");
}

namespace {

// Frames libsndfile hands out of the file, and whether it opens at all; it
// is read a frame at a time, up to i_most frames or an error.
int64_t FramesLibsndfileReads(const std::string& i_path, bool* o_opens = nullptr, int64_t i_most = 1 << 24)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &info);
    if (o_opens)
        *o_opens = file != nullptr;
    if (!file)
        return -1;
    std::vector<float> frame(size_t(info.channels));
    int64_t frames = 0;
    while (frames < i_most && sf_readf_float(file, frame.data(), 1) == 1 && sf_error(file) == SF_ERR_NO_ERROR)
        ++frames;
    sf_close(file);
    return frames;
}

} // namespace

// A file of no audio is whole, in every format libsndfile writes one in: it
// reads as no frames, and process renders an output of no frames that
// libsndfile reads back, from a file or from a pipe.
TEST(HostToolCutAudio, EmptyFilesAreReadAsFilesOfNoAudio)
{
    ScratchFolder folder("zovud-empty-files");
    const struct {
        const char* name;
        int format;
    } formats[] = {
        {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},    {"wavex", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16},
        {"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16},  {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"au", SF_FORMAT_AU | SF_FORMAT_PCM_16},      {"caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16},
        {"w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16},    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"ircam", SF_FORMAT_IRCAM | SF_FORMAT_PCM_16}, {"paf", SF_FORMAT_PAF | SF_FORMAT_PCM_16},
        {"pvf", SF_FORMAT_PVF | SF_FORMAT_PCM_16},    {"xi", SF_FORMAT_XI | SF_FORMAT_DPCM_16},
        {"nist", SF_FORMAT_NIST | SF_FORMAT_PCM_16},  {"voc", SF_FORMAT_VOC | SF_FORMAT_PCM_16},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        const std::string path = folder / (std::string("empty.") + format.name);
        WriteWhole(path, format.format, 48000, 1, 0);
        EXPECT_EQ(FramesLibsndfileReads(path), 0);
        const SOutcome outcome = ReadThrough(path);
        EXPECT_EQ(outcome.error, "");
        EXPECT_TRUE(outcome.channel.empty());
    }
    // The 44-byte WAV of the report, through the host to the formats that
    // start their stream with their first frames or keep a length.
    ASSERT_EQ(Bytes(folder / "empty.wav").size(), 44u);
    for (const char* out : {"out.wav", "out.flac", "out.aiff"}) {
        SCOPED_TRACE(out);
        for (const bool piped : {false, true}) {
            std::filesystem::remove(folder / out);
            const HostRun run =
                piped ? ProcessFromPipe(folder, folder / "empty.wav", folder / out)
                      : RunZovudHost({"process", "--type", "eqAS", "--in", folder / "empty.wav", "--out", folder / out});
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(run.out.find("0 frames at 48000 Hz"), std::string::npos) << run.out;
            bool opens = false;
            EXPECT_EQ(FramesLibsndfileReads(folder / out, &opens), 0);
            EXPECT_TRUE(opens);
        }
    }
}

namespace {

struct SOggPage {
    size_t start = 0, end = 0;
    int64_t granule = 0;  // the frames decoded by the page's end
};

// The pages of an Ogg file as the container's layout gives them.
std::vector<SOggPage> OggPages(const std::string& i_bytes)
{
    std::vector<SOggPage> pages;
    for (size_t at = 0; at + 27 <= i_bytes.size() && i_bytes.compare(at, 4, "OggS") == 0;) {
        SOggPage page;
        page.start = at;
        for (int i = 7; i >= 0; --i)
            page.granule = page.granule << 8 | uint8_t(i_bytes[at + 6 + size_t(i)]);
        const size_t segments = uint8_t(i_bytes[at + 26]);
        page.end = at + 27 + segments;
        for (size_t k = 0; k < segments; ++k)
            page.end += uint8_t(i_bytes[at + 27 + k]);
        pages.push_back(page);
        at = page.end;
    }
    return pages;
}

} // namespace

// Formats whose length libsndfile cannot tell from a cut file: an Ogg file
// cut at a page's end or inside a page, refused after the frames its whole
// pages hold; a FLAC stream that cannot be decoded past the cut, refused
// after the frames libsndfile decodes of it, as the standard input it
// came from.
TEST(HostToolCutAudio, CutOggAndFlacSayWhereTheyEnd)
{
    ScratchFolder folder("zovud-cut-compressed");
    const int frames = 48000;
    std::vector<float> noise(frames);
    uint32_t seed = 12345;
    for (float& sample : noise) {
        seed = seed * 1664525u + 1013904223u;
        sample = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 24);
    }
    for (const int format : {SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_FLAC | SF_FORMAT_PCM_16}) {
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 1;
        info.format = format;
        const std::string path = folder / (format == (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) ? "whole.flac" : "whole.ogg");
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        sf_writef_float(file, noise.data(), frames);
        sf_close(file);
    }

    const std::string ogg = Bytes(folder / "whole.ogg");
    const std::vector<SOggPage> pages = OggPages(ogg);
    ASSERT_GE(pages.size(), 4u);
    ASSERT_EQ(pages.back().end, ogg.size());
    EXPECT_EQ(ReadThrough(folder / "whole.ogg").error, "");
    const SOggPage& last = pages[pages.size() - 1];
    const SOggPage& before = pages[pages.size() - 2];
    for (const size_t cut : {last.start, (last.start + last.end) / 2, (before.start + before.end) / 2}) {
        SCOPED_TRACE(cut);
        // The frames of the whole pages before the cut.
        int64_t held = 0;
        for (const SOggPage& page : pages)
            if (page.end <= cut)
                held = page.granule;
        Put(folder / "cut.ogg", ogg.substr(0, cut));
        const SOutcome outcome = ReadThrough(folder / "cut.ogg");
        EXPECT_EQ(outcome.error, "audio file '" + folder / "cut.ogg" + "' ends after " + std::to_string(held) +
                                     " frames, before the end of its Ogg stream: it is cut short or damaged");
        EXPECT_EQ(int64_t(outcome.channel.size()), held);
    }

    const std::string flac = Bytes(folder / "whole.flac");
    Put(folder / "cut.flac", flac.substr(0, flac.size() * 4 / 5));
    const int64_t decoded = FramesLibsndfileReads(folder / "cut.flac");
    ASSERT_GT(decoded, 0);
    ASSERT_LT(decoded, frames);
    const HostRun piped = ProcessFromPipe(folder, folder / "cut.flac", folder / "out.wav");
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(LineCount(piped.err), 1) << piped.err;
    EXPECT_NE(piped.err.find("standard input cannot be decoded after frame " + std::to_string(decoded) +
                             ": it is cut short or damaged"),
              std::string::npos)
        << piped.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
}

// A sample the drum tool refuses: its own alert stays, and the host's
// reason for the file follows it.
TEST(HostToolCutAudio, ARefusedDrumSampleGetsTheHostsReasonAfterTheToolsAlert)
{
    ScratchFolder folder("zovud-cut-drum-sample");
    WriteTrack(folder / "snare.wav", SnareTrack(31, 2));
    WriteWhole(folder / "whole.xi", SF_FORMAT_XI | SF_FORMAT_DPCM_16, 44100, 1);
    WriteWhole(folder / "whole.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1);
    Put(folder / "cut.xi", Bytes(folder / "whole.xi").substr(0, 300));
    Put(folder / "cut.wav", Bytes(folder / "whole.wav").substr(0, 42));
    for (const char* name : {"cut.xi", "cut.wav"}) {
        SCOPED_TRACE(name);
        const HostRun run = RunZovudHost(
            {"drums", "--in", folder / "snare.wav", "--out", folder / "out.wav", "--samples", "0=" + folder / name});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(LineCount(run.err), 1) << run.err;
        const std::string alert = "was not loaded into set 0: Error: Could not read file.";
        const std::string reason = "(audio file '" + folder / name + "' ends inside its header: it is cut short or damaged)";
        const size_t at = run.err.find(alert);
        EXPECT_NE(at, std::string::npos) << run.err;
        const size_t after = run.err.find(reason);
        EXPECT_NE(after, std::string::npos) << run.err;
        EXPECT_GT(after, at) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
    }
}
