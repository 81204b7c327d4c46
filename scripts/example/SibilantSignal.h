#pragma once
// A speech-like test signal for the sibilance reducer, and the band levels
// that show what the reducer did to it. Mono, 44.1 kHz, three seconds:
//
// - the voiced part runs throughout: a 150 Hz fundamental with its first 19
//   harmonics (150 .. 2850 Hz), amplitude 0.2 / k each;
// - five bursts of sibilance, 0.2 s long every 0.6 s from 0.2 s on, with
//   5 ms raised-cosine edges: 41 sines from 5000 to 9000 Hz in 100 Hz steps
//   at random phases (a fixed seed), together about as loud as the voice.
//
// Every component makes a whole number of cycles in 0.1 s, so its level over
// a 0.1 s window (the middle of a burst, or of a gap) is exact: the bursts'
// band is read in the bursts, the voice's band in the gaps.
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

namespace sibilant {

inline constexpr int c_rate = 44100;
inline constexpr double c_seconds = 3.0;
inline constexpr double c_fundamental = 150.0;
inline constexpr int c_harmonics = 19;
inline constexpr double c_burstStart = 0.2;
inline constexpr double c_burstPeriod = 0.6;
inline constexpr double c_burstLength = 0.2;
inline constexpr int c_bursts = 5;
inline constexpr double c_window = 0.1;

inline std::vector<double> VoiceFrequencies()
{
    std::vector<double> f;
    for (int k = 1; k <= c_harmonics; ++k)
        f.push_back(c_fundamental * k);
    return f;
}

inline std::vector<double> BurstFrequencies()
{
    std::vector<double> f;
    for (int j = 0; j <= 40; ++j)
        f.push_back(5000.0 + 100.0 * j);
    return f;
}

// The burst envelope at a time: 0 outside the bursts, 1 inside their edges.
inline double BurstEnvelope(double i_t)
{
    const double edge = 0.005;
    for (int b = 0; b < c_bursts; ++b) {
        const double start = c_burstStart + b * c_burstPeriod;
        const double u = i_t - start;
        if (u < 0.0 || u > c_burstLength)
            continue;
        const double rise = std::min(u, c_burstLength - u) / edge;
        return rise >= 1.0 ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * rise);
    }
    return 0.0;
}

inline std::vector<float> Make()
{
    const size_t frames = size_t(c_seconds * c_rate);
    std::mt19937 random(29);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
    std::vector<double> phases;
    for (size_t j = 0; j < BurstFrequencies().size(); ++j)
        phases.push_back(phase(random));
    const std::vector<double> voice = VoiceFrequencies();
    const std::vector<double> burst = BurstFrequencies();
    std::vector<float> x(frames);
    for (size_t n = 0; n < frames; ++n) {
        const double t = double(n) / c_rate;
        double v = 0.0;
        for (size_t k = 0; k < voice.size(); ++k)
            v += 0.2 / double(k + 1) * std::sin(2.0 * std::numbers::pi * voice[k] * t);
        const double e = BurstEnvelope(t);
        double s = 0.0;
        if (e > 0.0)
            for (size_t j = 0; j < burst.size(); ++j)
                s += 0.04 * std::sin(2.0 * std::numbers::pi * burst[j] * t + phases[j]);
        x[n] = float(v + e * s);
    }
    return x;
}

// The power of the listed components over the window [i_from, i_from + 0.1 s).
inline double BandPower(const std::vector<float>& i_x, double i_from, const std::vector<double>& i_frequencies)
{
    const size_t start = size_t(std::lround(i_from * c_rate));
    const size_t length = size_t(std::lround(c_window * c_rate));
    if (start + length > i_x.size())
        return 0.0;
    double power = 0.0;
    for (const double f : i_frequencies) {
        std::complex<double> sum = 0.0;
        const double w = 2.0 * std::numbers::pi * f / c_rate;
        for (size_t n = 0; n < length; ++n)
            sum += double(i_x[start + n]) * std::polar(1.0, -w * double(start + n));
        const double amplitude = 2.0 * std::abs(sum) / double(length);
        power += amplitude * amplitude / 2.0;
    }
    return power;
}

struct SBandLevels {
    double burstBand = 0.0;  // the bursts' band in the bursts
    double voiceBand = 0.0;  // the voice's band in the gaps
};

inline SBandLevels Measure(const std::vector<float>& i_x)
{
    SBandLevels levels;
    for (int b = 0; b < c_bursts; ++b) {
        const double start = c_burstStart + b * c_burstPeriod;
        levels.burstBand += BandPower(i_x, start + 0.05, BurstFrequencies());
        levels.voiceBand += BandPower(i_x, start + c_burstLength + 0.15, VoiceFrequencies());
    }
    return levels;
}

// How much quieter a band became, in dB.
inline double ReductionDB(double i_before, double i_after)
{
    return 10.0 * std::log10(i_before / i_after);
}

} // namespace sibilant
