// The demo's drum material, made from a seed like the tests' tracks.
//   make-drum-track track OUT.wav [HITS.csv]
//     eight bars at 120 BPM of a stereo 44.1 kHz float WAV snare track
//     (accents on 2 and 4) with the kick and hi-hat bleeding in at
//     -14 dB; HITS.csv lists where each snare hit lies (position,seconds).
//   make-drum-track sample OUT.wav
//     a replacement snare: a short, bright stereo hit peaking at its start.
//   make-drum-track compare HITS.csv TRIGGERS.csv
//     precision and recall of the included triggers (zovud-host drums
//     --triggers) against the hits, each matched within 5 ms.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <sndfile.h>
#include <string>
#include <strings.h>
#include <vector>

#include "ExampleCommandLine.h"

#include "Support/SyntheticDrumTrack.h"

namespace {

constexpr int c_rate = 44100;

bool WriteStereo(const char* i_path, const std::vector<float>& i_left, const std::vector<float>& i_right)
{
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = c_rate;
    info.format = example::FormatForPath(i_path);
    if (info.format == 0) {
        std::fprintf(stderr, "make-drum-track: cannot write %s: give it a name ending in .wav, .flac or .aiff\n",
                     i_path);
        return false;
    }
    SNDFILE* file = sf_open(i_path, SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "make-drum-track: cannot write %s: %s\n", i_path, sf_strerror(nullptr));
        return false;
    }
    // The peak stays at or below -1 dBFS, so that a converter's or a
    // codec's overshoot does not clip.
    float peak = 0.0f;
    for (size_t f = 0; f < i_left.size(); ++f)
        peak = std::max({peak, std::fabs(i_left[f]), std::fabs(i_right[f])});
    const float ceiling = float(std::pow(10.0, -1.0 / 20.0));
    const float gain = peak > ceiling ? ceiling / peak : 1.0f;
    std::vector<float> frames;
    for (size_t f = 0; f < i_left.size(); ++f) {
        frames.push_back(i_left[f] * gain);
        frames.push_back(i_right[f] * gain);
    }
    const bool written = sf_writef_float(file, frames.data(), sf_count_t(i_left.size())) == sf_count_t(i_left.size());
    return sf_close(file) == 0 && written;
}

int Track(const char* i_path, const char* i_hits)
{
    drumtrack::SGroove groove;
    groove.m_kickDb = -14.0;
    groove.m_hatDb = -14.0;
    groove.m_ghosts = false;
    const drumtrack::STrack track = drumtrack::MakeGroove(groove);
    if (!WriteStereo(i_path, track.m_left, track.m_right))
        return 1;
    if (!i_hits)
        return 0;
    FILE* file = std::fopen(i_hits, "w");
    if (!file) {
        std::fprintf(stderr, "make-drum-track: cannot write %s\n", i_hits);
        return 1;
    }
    std::fprintf(file, "position,seconds\n");
    for (const int64_t position : track.PositionsOf(drumtrack::EDrum::e_snare))
        std::fprintf(file, "%lld,%.6f\n", static_cast<long long>(position), double(position) / c_rate);
    return std::fclose(file) == 0 ? 0 : 1;
}

// A tight, bright hit: a decaying 330 Hz head over filtered noise, loudest
// in its first milliseconds, 0.3 s long.
int Sample(const char* i_path)
{
    const size_t frames = size_t(0.3 * c_rate);
    std::vector<float> left(frames), right(frames);
    std::mt19937 noise(7);
    std::normal_distribution<double> white(0.0, 1.0);
    double bright = 0.0;
    for (size_t f = 0; f < frames; ++f) {
        const double t = double(f) / c_rate;
        bright = 0.6 * bright + 0.4 * white(noise);
        const double head = std::sin(2.0 * std::numbers::pi * 330.0 * t) * std::exp(-t / 0.05);
        const double rattle = (white(noise) - bright) * 0.35 * std::exp(-t / 0.08);
        left[f] = float(0.9 * (head + rattle) / 1.35);
        right[f] = float(0.9 * (head + 0.8 * rattle) / 1.35);
    }
    return WriteStereo(i_path, left, right) ? 0 : 1;
}

// The time (the seconds column) of every row after the header; with
// i_included only rows whose fourth column is 1. *o_read is false when the
// file cannot be read or is not such a CSV (its header names no
// "position,seconds" columns).
std::vector<double> Times(const char* i_path, bool i_included, bool* o_read)
{
    std::vector<double> times;
    FILE* file = std::fopen(i_path, "r");
    *o_read = file != nullptr;
    if (!file)
        return times;
    char line[512];
    if (!std::fgets(line, sizeof line, file) || std::strncmp(line, "position,seconds", 16) != 0) {
        *o_read = false;
        std::fclose(file);
        return times;
    }
    while (std::fgets(line, sizeof line, file)) {
        long long position = 0;
        double seconds = 0.0, velocity = 0.0;
        int included = 1;
        const int fields = std::sscanf(line, "%lld,%lf,%lf,%d", &position, &seconds, &velocity, &included);
        if (fields < 2) {
            *o_read = false;
            break;
        }
        if (!i_included || fields < 4 || included == 1)
            times.push_back(seconds);
    }
    std::fclose(file);
    return times;
}

// Hits and included triggers match within 5 ms, whatever the rate they
// were counted at.
int Compare(const char* i_hits, const char* i_triggers)
{
    for (const char* path : {i_hits, i_triggers}) {
        const size_t length = std::strlen(path);
        if (length < 4 || strcasecmp(path + length - 4, ".csv") != 0) {
            std::fprintf(stderr, "make-drum-track: compare takes two CSV files, not '%s'\n", path);
            return 2;
        }
    }
    bool read = false;
    const std::vector<double> hits = Times(i_hits, false, &read);
    const std::vector<double> triggers = read ? Times(i_triggers, true, &read) : std::vector<double>{};
    if (!read) {
        std::fprintf(stderr, "make-drum-track: cannot read %s or %s as a CSV of positions and seconds\n", i_hits,
                     i_triggers);
        return 1;
    }
    constexpr double c_tolerance = 0.005;
    std::vector<bool> used(hits.size(), false);
    int matched = 0;
    for (const double t : triggers)
        for (size_t k = 0; k < hits.size(); ++k)
            if (!used[k] && std::fabs(t - hits[k]) <= c_tolerance + 1e-9) {
                used[k] = true;
                ++matched;
                break;
            }
    std::printf("%zu hits, %zu included triggers, %d within 5 ms: precision %.3f, recall %.3f\n", hits.size(),
                triggers.size(), matched, triggers.empty() ? 0.0 : double(matched) / double(triggers.size()),
                hits.empty() ? 0.0 : double(matched) / double(hits.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    static const char* const c_usage =
        "usage: make-drum-track track OUT.wav [HITS.csv] | sample OUT.wav | compare HITS.csv TRIGGERS.csv\n"
        "OUT's format follows its extension: .wav (float), .flac or .aiff (24-bit).\n";
    if (const int status = example::CommonOptions(argc, argv, "make-drum-track", c_usage); status >= 0)
        return status;
    if (argc >= 3 && std::strcmp(argv[1], "track") == 0 && argc <= 4)
        return Track(argv[2], argc == 4 ? argv[3] : nullptr);
    if (argc == 3 && std::strcmp(argv[1], "sample") == 0)
        return Sample(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "compare") == 0)
        return Compare(argv[2], argv[3]);
    std::fputs(c_usage, stderr);
    return 2;
}
