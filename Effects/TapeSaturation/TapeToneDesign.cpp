/*
 * Stateless functions turn colour, drive and trim settings into filter coefficients and linear
 * gains.
 */
#include "Effects/TapeSaturation/TapeToneDesign.h"

#include <cmath>

STapeToneFilter TapeToneFilter(double i_frequency, int32_t i_sampleRate)
{
    STapeToneFilter filter;
    filter.m_frequency = i_frequency;
    filter.m_damping = 1.4;
    // A rate of zero or less yields F = 0, hence c = 0, avoiding a division by zero.
    filter.m_f = i_sampleRate > 0 ? 2.0 * std::sin(i_frequency * 3.14159265358979 / double(i_sampleRate)) : 0.0;
    filter.m_c = -1.4 * filter.m_f;
    filter.m_k = 0.7142857142857143;
    const double k = (i_sampleRate == 44100 || i_sampleRate == 48000) ? double(1.4f) : 2.0;
    // At 48000 Hz this is -(10^0.21) / 1.4, about -1.16; at 96000 Hz, about -1.43.
    filter.m_highGain = -std::pow(10.0, k * 3.0 / 20.0) * 0.7142857142857143;
    return filter;
}

double TapeToneColourFrequency(int32_t i_step)
{
    switch (i_step) {
    case 1: return 3680.0;
    case 2: return 5000.0;
    default: return 2100.0;
    }
}

double TapeToneDriveGain(double i_value)
{
    return std::pow(10.0, (i_value - 1.0) / 9.0) * 0.8;
}

double TapeToneOutputGain(double i_dB)
{
    // For example, -20 dB gives 0.1 * 0.7 = 0.07.
    return std::pow(10.0, i_dB / 20.0) * 0.7;
}
