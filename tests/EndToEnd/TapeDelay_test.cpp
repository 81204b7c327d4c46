// The tape delay through the loaded bundle and through zovud-host: the echo
// of an impulse measured in the output file (read back with libsndfile), the
// session tempo and MIDI clock it follows, its range and meters, its
// settings and its DSP-card words.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <string>
#include <vector>

#include "EndToEnd/HostToolRun.h"
#include "HostABI/FourCC.h"
#include "HostSim/Host.h"
#include "HostSim/Instance.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/StateChunks.h"

using hosttooltest::RunZovudHost;
using hosttooltest::ScratchFolder;

namespace {

// A mono float WAV: silence with impulses of i_height at the samples given.
void WriteImpulses(const std::string& i_path, int i_rate, size_t i_frames, const std::vector<size_t>& i_at,
                   float i_height)
{
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = i_rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(i_path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(i_frames, 0.0f);
    for (const size_t at : i_at)
        samples[at] = i_height;
    sf_writef_float(file, samples.data(), sf_count_t(i_frames));
    sf_close(file);
}

std::vector<float> ReadMono(const std::string& i_path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    if (!file)
        return {};
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

// The sample of the largest magnitude in i_from .. i_to.
size_t PeakIn(const std::vector<float>& i_samples, size_t i_from, size_t i_to)
{
    size_t best = i_from;
    for (size_t i = i_from; i < i_to && i < i_samples.size(); ++i)
        if (std::fabs(i_samples[i]) > std::fabs(i_samples[best]))
            best = i;
    return best;
}

constexpr double c_wowPeriod = 1.0 / 2.7;  // seconds
constexpr int32_t c_wowPhases = 6;

struct EchoRun {
    int status = -1;
    std::string out;
    std::vector<double> lags;  // each impulse's echo, in samples after it
    double MeanLag() const
    {
        double sum = 0.0;
        for (const double lag : lags)
            sum += lag;
        return lags.empty() ? 0.0 : sum / double(lags.size());
    }
};

// Impulses through wqR1 (Modern, wet only) with the settings given, from
// i_start on (the record mute and the glide have settled by then), spaced so that
// their echoes fall on c_wowPhases phases of the wow spread over its period.
// Each echo is the largest sample within 64 samples of i_expected seconds
// after its impulse.
EchoRun Echoes(const ScratchFolder& i_folder, int i_rate, double i_expected, std::vector<std::string> i_extra,
               double i_start = 3.0)
{
    const std::string in = i_folder / ("in" + std::to_string(i_rate) + ".wav");
    const std::string out = i_folder / ("out" + std::to_string(i_rate) + ".wav");
    const double spacing = std::ceil((i_expected + 0.2) / c_wowPeriod) * c_wowPeriod + c_wowPeriod / c_wowPhases;
    std::vector<size_t> at;
    for (int32_t k = 0; k < c_wowPhases; ++k)
        at.push_back(size_t((i_start + k * spacing) * i_rate));
    WriteImpulses(in, i_rate, at.back() + size_t((i_expected + 0.5) * i_rate), at, 0.5f);
    std::vector<std::string> arguments = {"process", "--type", "wqR1", "--in", in, "--out", out,
                                          "--set", "mode=Modern", "--set", "blnd=9"};
    arguments.insert(arguments.end(), i_extra.begin(), i_extra.end());
    const auto run = RunZovudHost(arguments);
    EchoRun echo;
    echo.status = run.status;
    echo.out = run.out + run.err;
    const std::vector<float> samples = ReadMono(out);
    const size_t expected = size_t(std::lround(i_expected * i_rate));
    for (const size_t impulse : at)
        if (samples.size() > impulse + expected + 64)
            echo.lags.push_back(double(PeakIn(samples, impulse + expected - 64, impulse + expected + 64) - impulse));
    return echo;
}

// The echo lands on the expected sample, give or take the wow's swing (half
// a sample at 44.1 kHz, growing with the rate); over a wow period the swing
// averages out and the echo is within a sample.
void ExpectEchoesAt(const EchoRun& i_echo, int i_rate, double i_seconds, const std::string& i_what)
{
    ASSERT_EQ(i_echo.status, 0) << i_echo.out;
    ASSERT_EQ(i_echo.lags.size(), size_t(c_wowPhases)) << i_what;
    const double expected = i_seconds * i_rate;
    EXPECT_NEAR(i_echo.MeanLag(), expected, 1.0) << i_what;
    const double swing = 0.5 * i_rate / 44100.0;
    for (const double lag : i_echo.lags)
        EXPECT_NEAR(lag, expected, 1.0 + swing) << i_what;
}

TEST(TapeDelayEndToEnd, EchoComesBackAtTheTimeSetAtEveryRate)
{
    const ScratchFolder folder("tape-delay-echo");
    for (const int rate : {44100, 48000, 88200, 96000, 176400, 192000})
        for (const double delay : {0.25, 0.01, 1.99}) {
            const std::string what = std::to_string(rate) + " Hz, " + std::to_string(delay) + " s";
            const EchoRun echo = Echoes(folder, rate, delay, {"--set", "time=" + std::to_string(delay * 1000.0) + " ms"});
            ExpectEchoesAt(echo, rate, delay, what);
        }
}

TEST(TapeDelayEndToEnd, TempoLockFollowsTheSessionTempoAndTheMidiClock)
{
    const ScratchFolder folder("tape-delay-tempo");
    // The locked delay glides at 0.3 Hz: settled within a sample after 9 s.
    constexpr double c_lockedStart = 9.0;
    // A quarter note at 100 BPM.
    const EchoRun session =
        Echoes(folder, 44100, 0.6, {"--set", "tlok=on", "--set", "nval=Quarter", "--tempo", "100"}, c_lockedStart);
    ExpectEchoesAt(session, 44100, 0.6, "session tempo 100");
    // A quarter note at the clock's 150 BPM (not the 120 the delay starts at).
    const EchoRun clock =
        Echoes(folder, 44100, 0.4, {"--set", "tlok=on", "--set", "nval=Quarter", "--midi-clock", "150"}, c_lockedStart);
    ExpectEchoesAt(clock, 44100, 0.4, "MIDI clock 150");
    // Without the lock the session tempo is not followed: 'time' is.
    const EchoRun free = Echoes(folder, 44100, 0.3, {"--set", "time=300 ms", "--tempo", "100"});
    ExpectEchoesAt(free, 44100, 0.3, "free");
}

// Bursts of noise through zovud-host at one block size after another: the
// output is the same to the bit at every size, through the record mute's end
// (timed while the audio runs), a short delay that feeds back, and a delay
// locked to the session tempo or to a MIDI clock that changes it mid-file.
TEST(TapeDelayEndToEnd, TheSameOutputAtEveryBlockSize)
{
    const ScratchFolder folder("tape-delay-blocks");
    const std::string in = folder / "in.wav";
    {
        constexpr int c_rate = 48000;
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = c_rate;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(in.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        std::vector<float> samples(size_t(2.5 * c_rate));
        uint32_t noise = 12345u;
        for (size_t n = 0; n < samples.size(); ++n) {
            noise = noise * 1664525u + 1013904223u;
            const float white = float(int32_t(noise)) / 2147483648.0f;
            samples[n] = (n / 4800) % 3 == 0 ? 0.6f * white : 0.0f;
        }
        sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
        sf_close(file);
    }
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--set", "time=120 ms", "--set", "fbak=7"},
        {"--set", "tlok=on", "--set", "nval=16th", "--set", "fbak=6", "--tempo", "100"},
        {"--set", "tlok=on", "--set", "nval=16th", "--midi-clock", "150"},
    };
    for (const auto& settings : cases) {
        std::string what;
        for (const std::string& word : settings)
            what += word + " ";
        std::vector<float> first;
        for (const int block : {512, 1, 7, 64, 513, 4096, 65536}) {
            const std::string out = folder / ("out" + std::to_string(block) + ".wav");
            std::vector<std::string> arguments = {"process", "--type", "wqR1", "--in", in, "--out", out,
                                                  "--block", std::to_string(block)};
            arguments.insert(arguments.end(), settings.begin(), settings.end());
            const auto run = RunZovudHost(arguments);
            ASSERT_EQ(run.status, 0) << what << run.err;
            const std::vector<float> samples = ReadMono(out);
            if (first.empty()) {
                first = samples;
                // The echoes are there once the record mute has lifted.
                ASSERT_EQ(samples.size(), size_t(2.5 * 48000)) << what;
                EXPECT_GT(std::fabs(samples[PeakIn(samples, 48000, samples.size())]), 0.01f) << what;
                continue;
            }
            ASSERT_EQ(samples.size(), first.size()) << what << "block " << block;
            size_t differ = 0;
            while (differ < first.size() && std::memcmp(&samples[differ], &first[differ], sizeof(float)) == 0)
                ++differ;
            EXPECT_EQ(differ, first.size()) << what << "block " << block << " against 512: first differs at frame "
                                            << differ;
        }
    }
}

int32_t SetByText(hostsim::Instance& io_instance, const std::string& i_id, const std::string& i_text)
{
    const hostsim::InstanceControls controls(io_instance);
    const int32_t number = controls.FindByName(i_id);
    int32_t value = 0;
    EXPECT_EQ(controls.ValueFromText(number, i_text, &value), 0) << i_id << " " << i_text;
    return controls.SetValue(number, value);
}

TEST(TapeDelayEndToEnd, OutputStaysInTheFixedPointRangeAndFullScaleMetersAt2147483632Scale)
{
    hostsim::Host host;
    host.Load();
    ASSERT_EQ(host.SetSampleRate(44100), 0);
    auto instance = host.CreateInstance(zovud::FourCC("wqR1"));
    // Loudest settings, Retro with all the feedback there is: the loop runs
    // into its clamps.
    for (const auto& [id, text] : {std::pair{"inpt", "9"}, std::pair{"oput", "9"}, std::pair{"fbak", "9"},
                                   std::pair{"blnd", "5"}, std::pair{"time", "20 ms"}})
        ASSERT_EQ(SetByText(*instance, id, text), 0);
    constexpr double c_top = 1.0 - 1.0 / 8388608.0;
    std::vector<float> in(512), out(512);
    float lowest = 0.0f, highest = 0.0f;
    for (int32_t block = 0; block < 400; ++block) {
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = block % 3 == 2 ? (i % 2 ? 1e30f : -1e30f) : ((i / 50) % 2 ? 1.0f : -1.0f);
        ASSERT_EQ(instance->Render({in.data()}, {out.data()}, 512), 0);
        for (const float o : out) {
            lowest = std::min(lowest, o);
            highest = std::max(highest, o);
        }
        if (block % 20 == 0)
            host.Idle(*instance);
    }
    EXPECT_GE(lowest, -1.0f);
    EXPECT_LE(highest, float(c_top));
    EXPECT_EQ(highest, float(c_top));  // the clamp was reached
    instance->ReadMeters();
    ASSERT_EQ(instance->Render({in.data()}, {out.data()}, 512), 0);
    const std::vector<int32_t> meters = instance->ReadMeters();
    ASSERT_EQ(meters.size(), 2u);
    // Full scale (-1 reached by both) on the scale of 2^31 - 16.
    EXPECT_EQ(meters[0], 2147483632);
    EXPECT_EQ(meters[1], 2147483632);
}

TEST(TapeDelayEndToEnd, AFirstVersionChunkRestoresItsModeOneAsModern)
{
    hostsim::Host host;
    host.Load();
    auto source = host.CreateInstance(zovud::FourCC("wqR1"));
    ASSERT_EQ(SetByText(*source, "mode", "Vintage"), 0);
    hostsim::StateChunk chunk;
    ASSERT_EQ(hostsim::SaveChunk(*source, zovud::FourCC("elck"), &chunk), 0);
    for (const auto& [stored, restored] : {std::pair{1, "Modern"}, std::pair{0, "Vintage"}}) {
        // The first version's chunk: version word 1, its mode as stored then.
        // The body's entry "l_mode" (padded to 8 bytes) holds a big-endian long.
        hostsim::StateChunk old = chunk;
        const std::string key("l_mode\0", 7);
        const auto at = std::search(old.bytes.begin(), old.bytes.end(), key.begin(), key.end());
        ASSERT_NE(at, old.bytes.end());
        const size_t value = size_t(at - old.bytes.begin()) + 8;
        old.bytes[value] = old.bytes[value + 1] = old.bytes[value + 2] = 0;
        old.bytes[value + 3] = uint8_t(stored);
        old.bytes[4] = 1;
        auto instance = host.CreateInstance(zovud::FourCC("wqR1"));
        ASSERT_EQ(hostsim::RestoreChunk(*instance, old), 0);
        const hostsim::InstanceControls controls(*instance);
        const int32_t mode = controls.FindByID(zovud::FourCC("mode"));
        EXPECT_EQ(controls.ValueText(mode, controls.Value(mode)), restored);
        // Another version is still refused.
        old.bytes[4] = 3;
        EXPECT_NE(hostsim::RestoreChunk(*instance, old), 0);
    }
}

} // namespace
