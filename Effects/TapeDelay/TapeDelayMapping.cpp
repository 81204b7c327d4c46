/*
 * Turns knob values, note values and measured times into gains, seconds and tempos. The knob
 * curves go through KnobPosition first, so they work on a position held to 0..1. The two tempo
 * conversions share the note and dot factors, which keeps them inverses. CClockIntervals alone
 * keeps state: Add fills a ring that Tempo reads through Average.
 */
#include "Effects/TapeDelay/TapeDelayMapping.h"

#include <algorithm>
#include <cmath>

namespace tapedelay {

double NoteMultiplier(int32_t i_noteValue)
{
    static constexpr double c_multipliers[e_noteCount] = {1.0, 0.125, 0.25, 0.5, 1.0, 2.0, 4.0};
    return i_noteValue >= 0 && i_noteValue < e_noteCount ? c_multipliers[i_noteValue] : 1.0;
}

double DotFactor(int32_t i_dotTriplet)
{
    if (i_dotTriplet == e_dotted)
        return 1.5;
    return i_dotTriplet == e_triplet ? 2.0 / 3.0 : 1.0;
}

double DelayFromTempo(double i_bpm, int32_t i_noteValue, int32_t i_dotTriplet)
{
    // The negated test also sends a NaN tempo to 0. At 120 bpm a dotted eighth lasts 0.5 x 0.5 x
    // 1.5 = 0.375 s.
    if (!(i_bpm > 0.0))
        return 0.0;
    return 60.0 / i_bpm * NoteMultiplier(i_noteValue) * DotFactor(i_dotTriplet);
}

double TempoFromDelay(double i_seconds, int32_t i_noteValue, int32_t i_dotTriplet)
{
    if (!(i_seconds > 0.0))
        return 0.0;
    const double quarter = i_seconds / DotFactor(i_dotTriplet) / NoteMultiplier(i_noteValue);
    return 60.0 / quarter;
}

double KnobPosition(double i_value)
{
    return (std::clamp(i_value, 1.0, 9.0) - 1.0) / 8.0;
}

SFeedback FeedbackOf(double i_value, int32_t i_mode)
{
    const double x = KnobPosition(i_value);
    if (i_mode == e_modeRetro)
        return {0.85, std::pow(10.0, -std::pow(1.0 - x, 1.5)) * std::pow(x, 0.7) * 1.15};
    return {1.0, std::pow(10.0, -2.4 * (1.0 - x) * (1.0 - x)) * std::pow(x, 0.3) * 0.68};
}

double InputGainOf(double i_value)
{
    return std::pow(10.0, (24.0 * KnobPosition(i_value) - 12.0) / 20.0);
}

double OutputGainOf(double i_value)
{
    return std::pow(10.0, (27.0 * KnobPosition(i_value) - 12.0) / 20.0);
}

SBlend BlendOf(double i_value)
{
    const double x = KnobPosition(i_value);
    // At the centre both gains are about 0.35; at either end one is 1 and the other about 0.0025,
    // not silent.
    return {std::pow(10.0, -2.6 * std::pow(1.0 - x, 2.5)), std::pow(10.0, -2.6 * std::pow(x, 2.5))};
}

int32_t LadderStep(double i_level)
{
    static constexpr double c_thresholds[] = {-54.0, -30.0, -18.0, -12.0, -9.0, -6.0, -3.0, -0.01};
    if (!(i_level > 0.0))
        return 0;
    // A level of 0.5 is about -6.02 dB, just short of -6, and gives step 5.
    const double dB = 20.0 * std::log10(i_level);
    int32_t step = 0;
    for (const double threshold : c_thresholds)
        if (dB >= threshold)
            ++step;
    return step;
}

void CClockIntervals::Add(int32_t i_interval)
{
    m_intervals[m_index] = i_interval;
    m_index = (m_index + 1) % c_size;
    if (m_count < c_size)
        ++m_count;
}

double CClockIntervals::Average() const
{
    if (m_count == 0)
        return 0.0;
    double sum = 0.0;
    // Filling starts at slot 0 after Clear, so the first m_count slots are valid even before the
    // ring wraps.
    for (int32_t i = 0; i < m_count; ++i)
        sum += m_intervals[i];
    return sum / m_count;
}

double CClockIntervals::Tempo(double i_rate) const
{
    const double average = Average();
    if (!(average > 0.0))
        return 0.0;
    // An average of 1000 samples at 48000 Hz makes 24000 per quarter, or 120 bpm.
    return i_rate / (average * 24.0) * 60.0;
}

} // namespace tapedelay
