// Seeded mutations of the audio files the command-line host streams through
// a type: each file is read by the host's reader and rendered through the
// loaded bundle, or refused with one line of reason before anything is
// rendered or written; audio that reaches the instance comes out finite.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostTool/AudioFiles.h"
#include "Support/SeededFuzz.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Reads through stream buffer iterators, which skip no whitespace, so binary content arrives byte
// for byte. A file that cannot be opened gives an empty vector.
Bytes ReadBytes(const std::string& i_path)
{
    std::ifstream in(i_path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& i_path, const Bytes& i_bytes)
{
    // Truncation matters because the cases reuse one path per extension: a shorter mutation must
    // not keep the tail of a longer earlier one. The stream closes on return, so the bytes are
    // written out before the reader opens the file.
    std::ofstream out(i_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(i_bytes.data()), std::streamsize(i_bytes.size()));
}

// A short two-tone file in the format, written by libsndfile.
Bytes MakeFile(const std::string& i_path, int i_format, int i_rate, int i_channels)
{
    SF_INFO info{};
    info.samplerate = i_rate;
    info.channels = i_channels;
    info.format = i_format;
    // A function that returns a value cannot use ASSERT_NE, hence the expectation followed by an
    // early return of no bytes. With no handle to ask, sf_strerror(nullptr) gives the reason the
    // open failed.
    SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file)
        return {};
    // Ten milliseconds of sound: 441 frames at 44100 Hz, 1920 at 192000 Hz.
    const int frames = i_rate / 100;
    std::vector<float> data(size_t(frames) * size_t(i_channels));
    // Samples are interleaved: in a stereo file, frame 3 of channel 1 lands at index 7. Channel 0
    // is 440 Hz and channel 1 is 660 Hz.
    for (int n = 0; n < frames; ++n)
        for (int c = 0; c < i_channels; ++c)
            data[size_t(n * i_channels + c)] = float(0.5 * std::sin(2.0 * M_PI * (440.0 + 220.0 * c) * n / i_rate));
    sf_writef_float(file, data.data(), frames);
    // Closing completes the header and any buffered data, so the bytes are read back only
    // afterwards.
    sf_close(file);
    return ReadBytes(i_path);
}

} // namespace

TEST(HostAudioFileFuzz, FilesAreRenderedFiniteOrRefusedInOneLine)
{
    // The process ID keeps test processes running at the same time out of each other's files.
    const std::string folder = ::testing::TempDir() + "/zovud-audio-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    struct SSeed {
        Bytes bytes;
        std::string extension;
    };
    std::vector<SSeed> seeds;
    const struct {
        const char* extension;
        int format;
    } kinds[] = {{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16}, {"wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                 {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24}, {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                 {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}, {"w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16},
                 {"caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16}, {"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24},
                 {"voc", SF_FORMAT_VOC | SF_FORMAT_PCM_16}, {"sds", SF_FORMAT_SDS | SF_FORMAT_PCM_16},
                 {"au", SF_FORMAT_AU | SF_FORMAT_PCM_16},  {"mat5", SF_FORMAT_MAT5 | SF_FORMAT_PCM_16}};
    // Twelve kinds at six rates make 72 seeds. The channel count follows the parity of the seeds
    // made so far, so 44100 Hz is mono, 48000 Hz stereo and so on, except for the one-channel
    // dumps.
    for (const auto& kind : kinds)
        for (const int rate : {44100, 48000, 88200, 96000, 176400, 192000}) {
            // A sample dump holds one channel.
            const int channels = (kind.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_SDS ? 1 : 1 + int(seeds.size() % 2);
            // Seeds of one extension overwrite the same file; what the cases use is the copy of
            // the bytes kept in memory.
            seeds.push_back({MakeFile(folder + "/seed." + kind.extension, kind.format, rate, channels), kind.extension});
        }

    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    ASSERT_NO_THROW(host.Load());
    const testsupport::CFuzzRun run("host audio files", 5206, 600);
    int accepted = 0, refused = 0;
    for (int c = run.First(); c < run.Cases(); ++c) {
        SCOPED_TRACE(run.Replay(c));
        // Cases walk the seeds in turn: case 73 takes seed 1, the 16-bit WAV at 48000 Hz.
        const SSeed& seed = seeds[size_t(c) % seeds.size()];
        testsupport::SFuzzShape shape;
        // The offsets are the same for every container; only the last two boundaries depend on the
        // seed's length.
        shape.boundaries = {0, 4, 8, 12, 16, 36, 44, 64, seed.bytes.size() / 2, seed.bytes.size()};
        shape.fields = {{4, 4, false}, {4, 4, true}, {16, 4, false}, {22, 2, false}, {24, 4, false}, {40, 4, false},
                        {8, 4, true},  {20, 2, true}, {22, 4, true}};
        std::mt19937_64 random = run.Generator(c);
        const std::string path = folder + "/case." + seed.extension;
        WriteBytes(path, testsupport::Mutate(seed.bytes, shape, random));
        hostsim::Channels input;
        int rate = 0;
        // Only HostError counts as a refusal. Any other exception leaves the loop and fails the
        // test.
        try {
            hosttool::AudioReader reader(path);
            input = reader.ReadRest();
            rate = reader.SampleRate();
            // The host refuses a rate the group does not take, as its
            // process command does.
            if (host.SetSampleRate(rate) != 0)
                throw hostsim::HostError("unsupported sample rate " + std::to_string(rate) + " Hz");
            auto instance = host.CreateInstance(zovud::FourCC("eqAS"));
            hostsim::Channels channels, output;
            // File channels are reused in turn to fill the instance's inputs: a mono file feeds
            // both inputs of a stereo instance, and a one-input instance gets only the first
            // channel.
            for (int32_t ch = 0; ch < instance->NumInputs(); ++ch)
                channels.push_back(input[size_t(ch) % input.size()]);
            ASSERT_EQ(hostsim::RenderSignal(*instance, channels, output, 256), 0);
            for (const auto& channel : output)
                for (const float sample : channel)
                    ASSERT_TRUE(std::isfinite(sample));
            // Reached only once every output sample has proved finite.
            ++accepted;
        } catch (const hostsim::HostError& error) {
            ++refused;
            ASSERT_TRUE(testsupport::IsOneLine(error.what()));
        }
    }
    run.Report(accepted, refused);
    std::filesystem::remove_all(folder);
    // A run narrowed to a few cases may meet only one outcome, so both are demanded only from 100
    // cases up. This catches mutations so mild or so harsh that one path is never tried.
    if (run.Ran() >= 100) {
        EXPECT_GT(accepted, 0);
        EXPECT_GT(refused, 0);
    }
}
