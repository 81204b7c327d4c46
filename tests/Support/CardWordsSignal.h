#pragma once
// Signals for running a model of a card's arithmetic beside a host-CPU
// engine, and the measure the two are compared by.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace testsupport {

// i_segment samples of noise (a fixed-seed generator) at each level in turn,
// then i_rate / 10 samples of impulses of either sign on silence. With
// i_words every sample is a 24-bit word, as a card receives it.
inline std::vector<float> NoiseAndImpulses(int32_t i_rate, std::initializer_list<double> i_levels,
                                           int32_t i_segment, bool i_words)
{
    std::vector<float> signal;
    uint32_t seed = 12345;
    for (const double level : i_levels)
        for (int32_t n = 0; n < i_segment; ++n) {
            seed = seed * 1664525u + 1013904223u;
            const double x = level * (double(seed >> 8) / 8388608.0 - 1.0);
            signal.push_back(float(i_words ? std::round(x * 8388608.0) / 8388608.0 : x));
        }
    for (int32_t n = 0; n < i_rate / 10; ++n)
        signal.push_back(n % (i_rate / 40) == 0 ? (n % (i_rate / 20) == 0 ? 0.9f : -0.6f) : 0.0f);
    return signal;
}

// The largest difference between two outputs sample by sample; infinite
// where either is not finite.
inline double WorstDifference(const std::vector<float>& i_a, const std::vector<float>& i_b)
{
    double worst = 0;
    for (size_t n = 0; n < i_a.size() && n < i_b.size(); ++n) {
        const double difference = std::fabs(double(i_a[n]) - double(i_b[n]));
        if (!(difference <= worst))
            worst = std::isfinite(difference) ? difference : HUGE_VAL;
    }
    return i_a.size() == i_b.size() ? worst : HUGE_VAL;
}

} // namespace testsupport
