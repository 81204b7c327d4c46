/*
 * Computes the tape delay's constants from the sample rate, mode and tone, keeping no state
 * between calls. Ring length and over-sampling are looked up through the rate class, and a rate
 * without a class yields 0 from both. The head tables give a comb period and gains per entry, and
 * the echo-path estimate interpolates those same periods at a tape position. Tables go into
 * buffers the caller must size for the full count.
 */
#include "Effects/TapeDelay/TapeDelayDesign.h"

#include "Common/DSP/DesignWindowedSinc.h"

#include <cmath>

int32_t TapeDelayRateClass(int32_t i_sampleRate)
{
    if (i_sampleRate <= 0)
        return -1;
    if (i_sampleRate < 51001)
        return 0;
    if (i_sampleRate < 102001)
        return 1;
    if (i_sampleRate < 204001)
        return 2;
    return -1;
}

int32_t TapeDelayRecordRingLength(int32_t i_sampleRate)
{
    static constexpr int32_t c_lengths[3] = {30, 42, 50};
    const int32_t rateClass = TapeDelayRateClass(i_sampleRate);
    return rateClass < 0 ? 0 : c_lengths[rateClass];
}

int32_t TapeDelayOversampling(int32_t i_sampleRate)
{
    const int32_t rateClass = TapeDelayRateClass(i_sampleRate);
    return rateClass < 0 ? 0 : 3 - rateClass;
}

int32_t TapeDelayBuildInterpolationTable(double* o_table)
{
    // Phase 512 is stored too, so a read between phases 511 and 512 has its upper neighbour.
    for (int32_t p = 0; p <= c_tapeDelayPhases; ++p)
        DesignWindowedSinc(o_table + p * c_tapeDelayTaps, p, c_tapeDelayPhases, c_tapeDelayTaps, 0.96f, true);
    for (int32_t i = 0; i < c_tapeDelayTableSize; ++i)
        o_table[i] *= 0.93;
    return c_tapeDelayTableSize;
}

void TapeDelayBuildHeadTables(double* o_period, double* o_headGain, double* o_clipGain, int32_t i_sampleRate,
                              int32_t i_mode, int32_t i_tone)
{
    static constexpr double c_headKHz[c_tapeDelayHeadEntries] = {7.2, 6.0,   5.6,  5.45,  5.3, 5.525,
                                                                  5.75, 6.125, 6.5, 6.75, 13.0, 13.5};
    static constexpr double c_headDB[c_tapeDelayHeadEntries] = {-12.7, -11.3, -10.8, -10.6, -10.4, -10.7,
                                                                 -11.0, -11.5, -11.9, -12.2, -16.9, -17.1};
    static constexpr double c_retroNormal[c_tapeDelayHeadEntries] = {25.0, 23.0, 22.5, 22.0, 22.4, 22.8,
                                                                      22.8, 23.9, 24.2, 24.6, 25.8, 25.9};
    static constexpr double c_retroBright[c_tapeDelayHeadEntries] = {25.0, 23.0, 22.0, 19.0, 20.0, 21.0,
                                                                      22.0, 23.0, 24.2, 24.6, 24.8, 25.0};
    const double pi = 3.14159265358979323846;
    const double fs = double(i_sampleRate);
    // Vintage head gains are relative to the last entry, which gets 1; entry 0 gets 10^(-4.4 /
    // 20), about 0.60.
    const double level11 = c_headDB[11];
    for (int32_t j = 0; j < c_tapeDelayHeadEntries; ++j) {
        const double f = 1000.0 * c_headKHz[j];
        o_period[j] = fs / f;
        o_headGain[j] = std::pow(10.0, (level11 - c_headDB[j]) / 20.0);
        // At 7200 Hz the cosine is about -0.044 and the gain 1.74. The lowest head frequency, 5300
        // Hz, keeps the angle near 0.7 pi; an angle reaching pi would make the divisor zero.
        o_clipGain[j] = 1.0 / (1.2 * 0.5 * (std::cos(3700.0 * pi / f) + 1.0));
        if (j >= 10)
            o_clipGain[j] *= 0.8;
        // Modern overwrites both gains with constants; only the period still varies by entry, and
        // tone has no effect.
        if (i_mode == 2) {
            o_headGain[j] = 0.5;
            o_clipGain[j] = 0.15;
        } else if (i_mode == 1) {
            // Dark is Normal plus 0.5 dB, Bright its own row. Offsets stay below 26.5, so Retro
            // only lowers the head gain: Normal entry 3 loses 4.5 dB.
            const double offset = i_tone == 2 ? c_retroBright[j] : c_retroNormal[j] + (i_tone == 1 ? 0.5 : 0.0);
            o_headGain[j] /= std::pow(10.0, (26.5 - offset) / 20.0);
        }
    }
}

namespace {

constexpr double c_twoPi = 6.28318530717958;

}  // namespace

STapeDelayBiquad TapeDelayFlutterHighPass(double i_frequency, float i_rate)
{
    const double r = i_rate == 0.0f ? 44100.0 : double(i_rate);
    const double f = double(float(double(float(i_frequency)) / 4.0));
    const double w = c_twoPi * f / r;
    const double c = std::cos(w);
    const double a = std::sin(w) * 0.5;
    const double a0 = 1.0 + a;
    STapeDelayBiquad q;
    q.m_b0 = (1.0 + c) / 2.0 / a0;
    // With b1 = -2 b0 the numerator sums to zero, so a constant input dies away completely.
    q.m_b1 = -(1.0 + c) / a0;
    q.m_b2 = q.m_b0;
    q.m_a1 = -2.0 * c / a0;
    q.m_a2 = (1.0 - a) / a0;
    return q;
}

STapeDelayBiquad TapeDelayFlutterLowPass(double i_frequency, float i_rate)
{
    const double r = i_rate == 0.0f ? 44100.0 : double(i_rate);
    const double f = double(float(i_frequency));
    const double w = c_twoPi * f / r;
    const double c = std::cos(w);
    const double a = std::sin(w) / 20.0;
    const double a0 = 1.0 + a;
    STapeDelayBiquad q;
    q.m_b0 = (1.0 - c) / 2.0 / a0;
    q.m_b1 = (1.0 - c) / a0;
    q.m_b2 = q.m_b0;
    q.m_a1 = -2.0 * c / a0;
    q.m_a2 = (1.0 - a) / a0;
    return q;
}

double TapeDelayDCBlockerPole(int32_t i_sampleRate, bool i_modern)
{
    const double pi = 3.14159265358979323846;
    // This is exp(-2 pi f / fs) for 50 Hz, or 30 Hz in Modern: at 44100 Hz about 0.9929 and
    // 0.9957.
    return std::exp(-(i_modern ? 60.0 : 100.0) * pi / double(i_sampleRate));
}

double TapeDelayEchoPathSamples(int32_t i_sampleRate, double i_delaySamples, double i_toneCoefficient)
{
    const int32_t oversampling = TapeDelayOversampling(i_sampleRate);
    if (oversampling <= 0)
        return 0.0;
    double period[c_tapeDelayHeadEntries], gain[c_tapeDelayHeadEntries], clip[c_tapeDelayHeadEntries];
    // Mode and tone 0 serve here since they alter only the gains, which go unused; the period
    // depends on the rate alone.
    TapeDelayBuildHeadTables(period, gain, clip, i_sampleRate, 0, 0);
    const double line = double(TapeDelayLineLength(i_sampleRate));
    const double scale = 44100.0 / double(i_sampleRate) / 8192.0;
    const double resampler = 24.0 - (oversampling - 1.0) / oversampling;
    // The tone low-pass y += (x - y) c delays low frequencies by (1 - c) / c.
    const double tone = i_toneCoefficient > 0.0 && i_toneCoefficient <= 1.0 ? (1.0 - i_toneCoefficient) / i_toneCoefficient
                                                                             : 0.0;
    auto path = [&](double i_delay) {
        double u = (line - i_delay) * scale;
        // Stopping just below 11 keeps j at most 10, so entry j + 1 exists.
        u = u < 0.0 ? 0.0 : (u > c_tapeDelayHeadEntries - 1 - 1e-9 ? c_tapeDelayHeadEntries - 1 - 1e-9 : u);
        const int32_t j = int32_t(u);
        const double p = period[j] + (period[j + 1] - period[j]) * (u - j);
        // At 44100 Hz with u = 0 and a tone coefficient of 1: 15 + 6 + 23.33 + 0 - 14, about 30.33
        // samples.
        return 15.0 + std::trunc(p) + resampler + tone - double(c_tapeDelayCombCentre);
    };
    // The comb period belongs to the delay the line is read at, which is the
    // delay asked for less this path: two rounds settle it.
    const double first = path(i_delaySamples);
    return path(i_delaySamples - first);
}
