// Writes the demo's example audio: a few seconds of mono 44.1 kHz float WAV
// with a bass, a middle and a high tone over soft noise, faded in and out,
// so that each band of an equaliser has something to change.
//   make-example-audio OUT.wav
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <sndfile.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-example-audio OUT.wav\n");
        return 2;
    }
    const int rate = 44100;
    const size_t frames = size_t(rate) * 4;
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<float> samples(frames);
    double pink = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // One-pole filtered noise leans toward the low end like speech and music do.
        pink = 0.97 * pink + 0.03 * noise(random);
        const double tones = 0.10 * std::sin(2.0 * std::numbers::pi * 110.0 * t) +
                             0.08 * std::sin(2.0 * std::numbers::pi * 880.0 * t) +
                             0.05 * std::sin(2.0 * std::numbers::pi * 6000.0 * t);
        const double fade = std::min({1.0, t / 0.05, (double(frames - i) / rate) / 0.05});
        samples[i] = float(fade * (tones + 0.12 * pink + 0.01 * noise(random)));
    }
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "make-example-audio: cannot write '%s': %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    const bool ok = sf_writef_float(file, samples.data(), sf_count_t(frames)) == sf_count_t(frames);
    sf_close(file);
    if (!ok) {
        std::fprintf(stderr, "make-example-audio: writing '%s' failed\n", argv[1]);
        return 1;
    }
    return 0;
}
