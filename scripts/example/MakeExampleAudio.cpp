// The demo's example audio, and its before/after table.
//   make-example-audio OUT.wav
//     eight seconds of mono 44.1 kHz float WAV: loud and quiet passages in
//     turn (two seconds each), each holding a tone inside every band of the
//     equaliser (150 Hz, 2 kHz, 10 kHz) over soft noise.
//   make-example-audio stereo OUT.wav
//     the same on both channels of a stereo file.
//   make-example-audio sibilant OUT.wav
//     three seconds of a speech-like signal (SibilantSignal.h): a voiced
//     tone with bursts of 5 to 9 kHz noise.
//   make-example-audio key OUT.wav
//     a side-chain key as long as the example: an 80 Hz pulse, half a
//     second on and half a second off, whose beat lies across the
//     example's passages rather than following them.
//   make-example-audio compare BEFORE.wav AFTER.wav [--bands] [--passages]
//                      [--sibilance] [--key KEY.wav] [--echo]
//     peak and RMS of both files; --bands adds the level of each tone,
//     --passages the RMS of the loud and of the quiet passages, --sibilance
//     the level of the bursts' band in the bursts and of the voice in the
//     gaps (files made with "sibilant"), --key the RMS while the key sounds
//     and while it is silent, --echo how long after the input AFTER repeats
//     the passages' edges (an echo up to 1.9 s late).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <sndfile.h>
#include <string>
#include <vector>

#include "ExampleCommandLine.h"

#include "SibilantSignal.h"

namespace {

constexpr int c_rate = 44100;
constexpr double c_passageSeconds = 2.0;
constexpr int c_passages = 4;
constexpr double c_tones[] = {150.0, 2000.0, 10000.0};
constexpr double c_loud = 0.2;    // each tone's amplitude in a loud passage
constexpr double c_quiet = 0.02;  // and in a quiet one
constexpr double c_keyFrequency = 80.0;
constexpr double c_keyAmplitude = 0.5;
constexpr double c_keySeconds = 0.5;  // on, then as long off

bool Loud(size_t i_frame)
{
    return (size_t(double(i_frame) / (c_passageSeconds * c_rate)) % 2) == 0;
}

int Write(const char* i_path, const std::vector<float>& i_interleaved, int i_channels, int i_rate)
{
    SF_INFO info{};
    info.channels = i_channels;
    info.samplerate = i_rate;
    info.format = example::FormatForPath(i_path);
    if (info.format == 0) {
        std::fprintf(stderr, "make-example-audio: cannot write '%s': give it a name ending in .wav, .flac or .aiff\n",
                     i_path);
        return 2;
    }
    SNDFILE* file = sf_open(i_path, SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "make-example-audio: cannot write '%s': %s\n", i_path, sf_strerror(nullptr));
        return 1;
    }
    const sf_count_t frames = sf_count_t(i_interleaved.size() / size_t(i_channels));
    const bool ok = sf_writef_float(file, i_interleaved.data(), frames) == frames;
    sf_close(file);
    if (!ok) {
        std::fprintf(stderr, "make-example-audio: writing '%s' failed\n", i_path);
        return 1;
    }
    return 0;
}

int Make(const char* i_path, int i_channels)
{
    const size_t frames = size_t(c_passageSeconds * c_rate) * c_passages;
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / c_rate;
        const double level = Loud(i) ? c_loud : c_quiet;
        double tones = 0.0;
        for (const double frequency : c_tones)
            tones += std::sin(2.0 * std::numbers::pi * frequency * t);
        // Short fades at the ends, so the file starts and stops without a click.
        const double fade = std::min({1.0, t / 0.01, (double(frames - i) / c_rate) / 0.01});
        samples[i] = float(fade * (level * tones / 3.0 * 2.0 + 0.003 * noise(random)));
    }
    std::vector<float> interleaved;
    interleaved.reserve(frames * size_t(i_channels));
    for (const float sample : samples)
        interleaved.insert(interleaved.end(), size_t(i_channels), sample);
    return Write(i_path, interleaved, i_channels, c_rate);
}

// The key: its pulses fade in and out over 5 ms, so they start and stop
// without a click.
int MakeKey(const char* i_path)
{
    const size_t frames = size_t(c_passageSeconds * c_rate) * c_passages;
    const double period = 2.0 * c_keySeconds;
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / c_rate;
        const double into = std::fmod(t, period);
        if (into >= c_keySeconds)
            continue;
        const double fade = std::min({1.0, into / 0.005, (c_keySeconds - into) / 0.005});
        samples[i] = float(fade * c_keyAmplitude * std::sin(2.0 * std::numbers::pi * c_keyFrequency * t));
    }
    return Write(i_path, samples, 1, c_rate);
}

bool Read(const char* i_path, std::vector<float>& o_samples)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(i_path, SFM_READ, &info);
    if (!file) {
        std::fprintf(stderr, "make-example-audio: cannot read '%s': %s\n", i_path, sf_strerror(nullptr));
        return false;
    }
    // The first channel is the one the table speaks of.
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    o_samples.resize(size_t(info.frames));
    for (size_t i = 0; i < o_samples.size(); ++i)
        o_samples[i] = frames[i * size_t(info.channels)];
    return true;
}

std::string Decibels(double i_level)
{
    if (i_level <= 1e-9)
        return "-inf dB";
    // A level a hair below the other's is no change, "0.0 dB", not "-0.0 dB".
    double decibels = 20.0 * std::log10(i_level);
    if (std::fabs(decibels) < 0.05)
        decibels = 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", decibels);
    return text;
}

double Peak(const std::vector<float>& i_samples)
{
    double peak = 0.0;
    for (const float x : i_samples)
        peak = std::max(peak, double(std::fabs(x)));
    return peak;
}

// RMS over the frames i_keep chooses.
template <typename Keep>
double Rms(const std::vector<float>& i_samples, Keep i_keep)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < i_samples.size(); ++i)
        if (i_keep(i)) {
            sum += double(i_samples[i]) * double(i_samples[i]);
            ++count;
        }
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

// The amplitude of one frequency over the whole file (a single-bin DFT).
double ToneLevel(const std::vector<float>& i_samples, double i_frequency)
{
    double re = 0.0, im = 0.0;
    const double step = 2.0 * std::numbers::pi * i_frequency / c_rate;
    for (size_t i = 0; i < i_samples.size(); ++i) {
        re += i_samples[i] * std::cos(step * double(i));
        im -= i_samples[i] * std::sin(step * double(i));
    }
    return 2.0 * std::hypot(re, im) / double(std::max<size_t>(i_samples.size(), 1));
}

// Whether the key sounds at each of its frames: 1 where a 10 ms block's RMS
// is above a tenth of the loudest block's, 0 where it is below a hundredth,
// -1 in between (the pulses' edges, counted in neither).
std::vector<int> KeySounding(const std::vector<float>& i_key)
{
    constexpr size_t c_block = c_rate / 100;
    std::vector<double> levels;
    for (size_t at = 0; at < i_key.size(); at += c_block) {
        double sum = 0.0;
        const size_t end = std::min(i_key.size(), at + c_block);
        for (size_t i = at; i < end; ++i)
            sum += double(i_key[i]) * double(i_key[i]);
        levels.push_back(std::sqrt(sum / double(end - at)));
    }
    const double loudest = levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
    std::vector<int> sounding(i_key.size());
    for (size_t i = 0; i < i_key.size(); ++i) {
        const double level = levels[i / c_block];
        sounding[i] = level > 0.1 * loudest ? 1 : level < 0.01 * loudest ? 0 : -1;
    }
    return sounding;
}

// The level in dB of a 20 ms window starting at every millisecond.
std::vector<double> Envelope(const std::vector<float>& i_samples)
{
    constexpr size_t c_hop = c_rate / 1000;
    constexpr size_t c_window = c_rate / 50;
    std::vector<double> sums(i_samples.size() + 1, 0.0);
    for (size_t i = 0; i < i_samples.size(); ++i)
        sums[i + 1] = sums[i] + double(i_samples[i]) * double(i_samples[i]);
    std::vector<double> levels;
    for (size_t at = 0; at + c_window <= i_samples.size(); at += c_hop)
        levels.push_back(10.0 * std::log10((sums[at + c_window] - sums[at]) / double(c_window) + 1e-12));
    return levels;
}

// The lag in milliseconds at which AFTER's level changes follow the input's
// best: its edges (one every two seconds) echoed. The lag searched lies
// between 50 ms (the input's own edges left behind) and 1.9 s (before the
// input's next edge).
int EchoMilliseconds(const std::vector<float>& i_before, const std::vector<float>& i_after)
{
    constexpr size_t c_edge = 20;  // ms: a level change across one window
    auto changes = [](const std::vector<double>& i_levels) {
        std::vector<double> change(i_levels.size() > c_edge ? i_levels.size() - c_edge : 0);
        for (size_t k = 0; k < change.size(); ++k)
            change[k] = i_levels[k + c_edge] - i_levels[k];
        return change;
    };
    const std::vector<double> in = changes(Envelope(i_before));
    const std::vector<double> out = changes(Envelope(i_after));
    // An echo's edges are weaker than the input's own; noise's agreement
    // with them is weaker still.
    double own = 0.0;
    for (const double change : in)
        own += change * change;
    int best = 0;
    double bestSum = 0.1 * own;
    for (int lag = 50; lag <= 1900; ++lag) {
        double sum = 0.0;
        for (size_t k = 0; k + size_t(lag) < out.size() && k < in.size(); ++k)
            sum += in[k] * out[k + size_t(lag)];
        if (sum > bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

constexpr const char* c_usage = "usage: make-example-audio OUT.wav\n"
                                "       make-example-audio stereo OUT.wav\n"
                                "       make-example-audio sibilant OUT.wav\n"
                                "       make-example-audio key OUT.wav\n"
                                "       make-example-audio compare BEFORE.wav AFTER.wav [--bands] [--passages]"
                                " [--sibilance] [--key KEY.wav] [--echo]\n"
                                "OUT's format follows its extension: .wav (float), .flac or .aiff (24-bit).\n";

int Compare(int argc, char** argv)
{
    std::vector<float> before, after;
    if (argc < 4) {
        std::fputs(c_usage, stderr);
        return 2;
    }
    if (!Read(argv[2], before) || !Read(argv[3], after))
        return 1;
    bool bands = false, passages = false, sibilance = false, echo = false;
    const char* keyPath = nullptr;
    for (int i = 4; i < argc; ++i) {
        bands = bands || std::strcmp(argv[i], "--bands") == 0;
        passages = passages || std::strcmp(argv[i], "--passages") == 0;
        sibilance = sibilance || std::strcmp(argv[i], "--sibilance") == 0;
        echo = echo || std::strcmp(argv[i], "--echo") == 0;
        if (std::strcmp(argv[i], "--key") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '-') {
                std::fputs("make-example-audio: option '--key' needs the key's file\n", stderr);
                return 2;
            }
            keyPath = argv[++i];
        }
    }
    std::vector<float> key;
    if (keyPath && !Read(keyPath, key))
        return 1;
    auto row = [](const std::string& i_name, double i_before, double i_after) {
        std::printf("  %-16s %10s %10s\n", i_name.c_str(), Decibels(i_before).c_str(), Decibels(i_after).c_str());
    };
    std::printf("  %-16s %10s %10s\n", "", "before", "after");
    row("peak", Peak(before), Peak(after));
    auto all = [](size_t) { return true; };
    row("RMS", Rms(before, all), Rms(after, all));
    if (passages) {
        auto loud = [](size_t i) { return Loud(i); };
        auto quiet = [](size_t i) { return !Loud(i); };
        row("loud passages", Rms(before, loud), Rms(after, loud));
        row("quiet passages", Rms(before, quiet), Rms(after, quiet));
    }
    if (bands)
        for (const double frequency : c_tones) {
            char name[32];
            std::snprintf(name, sizeof name, "tone %g Hz", frequency);
            row(name, ToneLevel(before, frequency), ToneLevel(after, frequency));
        }
    if (keyPath) {
        const std::vector<int> sounding = KeySounding(key);
        auto on = [&](size_t i) { return i < sounding.size() && sounding[i] == 1; };
        auto off = [&](size_t i) { return i < sounding.size() && sounding[i] == 0; };
        row("key sounding", Rms(before, on), Rms(after, on));
        row("key silent", Rms(before, off), Rms(after, off));
    }
    if (sibilance) {
        const sibilant::SBandLevels in = sibilant::Measure(before);
        const sibilant::SBandLevels out = sibilant::Measure(after);
        row("5-9 kHz bursts", std::sqrt(in.burstBand), std::sqrt(out.burstBand));
        row("voice in gaps", std::sqrt(in.voiceBand), std::sqrt(out.voiceBand));
    }
    if (echo) {
        const int lag = EchoMilliseconds(before, after);
        if (lag > 0)
            std::printf("  %-16s %10s %7d ms\n", "echo", "", lag);
        else
            std::printf("  %-16s %10s %10s\n", "echo", "", "none");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    static const char* const c_compareOptions[] = {"--bands", "--passages", "--sibilance", "--key", "--echo",
                                                   nullptr};
    const bool comparing = argc >= 2 && std::strcmp(argv[1], "compare") == 0;
    if (const int status = example::CommonOptions(argc, argv, "make-example-audio", c_usage,
                                                  comparing ? c_compareOptions : nullptr);
        status >= 0)
        return status;
    if (argc >= 2 && std::strcmp(argv[1], "compare") == 0)
        return Compare(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "stereo") == 0)
        return Make(argv[2], 2);
    if (argc == 3 && std::strcmp(argv[1], "sibilant") == 0)
        return Write(argv[2], sibilant::Make(), 1, sibilant::c_rate);
    if (argc == 3 && std::strcmp(argv[1], "key") == 0)
        return MakeKey(argv[2]);
    if (argc != 2 || std::strcmp(argv[1], "stereo") == 0 || std::strcmp(argv[1], "sibilant") == 0 ||
        std::strcmp(argv[1], "key") == 0) {
        std::fputs(c_usage, stderr);
        return 2;
    }
    return Make(argv[1], 1);
}
