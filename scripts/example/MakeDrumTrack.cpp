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
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <random>
#include <sndfile.h>
#include <string>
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
    std::vector<float> frames;
    for (size_t f = 0; f < i_left.size(); ++f) {
        frames.push_back(i_left[f]);
        frames.push_back(i_right[f]);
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

// The first column of every row after the header; with i_included only
// rows whose fourth column is 1.
std::vector<int64_t> Positions(const char* i_path, bool i_included, bool* o_read)
{
    std::vector<int64_t> positions;
    FILE* file = std::fopen(i_path, "r");
    *o_read = file != nullptr;
    if (!file)
        return positions;
    char line[512];
    bool header = true;
    while (std::fgets(line, sizeof line, file)) {
        if (header) {
            header = false;
            continue;
        }
        long long position = 0;
        double seconds = 0.0, velocity = 0.0;
        int included = 1;
        const int fields = std::sscanf(line, "%lld,%lf,%lf,%d", &position, &seconds, &velocity, &included);
        if (fields >= 1 && (!i_included || (fields == 4 && included == 1)))
            positions.push_back(position);
    }
    std::fclose(file);
    return positions;
}

int Compare(const char* i_hits, const char* i_triggers)
{
    bool read = false;
    const std::vector<int64_t> hits = Positions(i_hits, false, &read);
    const std::vector<int64_t> triggers = read ? Positions(i_triggers, true, &read) : std::vector<int64_t>{};
    if (!read) {
        std::fprintf(stderr, "make-drum-track: cannot read %s or %s\n", i_hits, i_triggers);
        return 1;
    }
    const int64_t tolerance = c_rate * 5 / 1000;
    std::vector<bool> used(hits.size(), false);
    int matched = 0;
    for (const int64_t t : triggers)
        for (size_t k = 0; k < hits.size(); ++k)
            if (!used[k] && std::llabs(t - hits[k]) <= tolerance) {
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
