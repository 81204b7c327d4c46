/*
 * Stateless conversions between decibels, gains, ranges and powers of two, plus a filter
 * coefficient; arguments are not checked.
 */
#include "Common/QPlugIn/QPlugInMath.h"

#include <cmath>
#include <numbers>

double NormalizeClamped(double i_x, double i_lo, double i_hi)
{
    // A NaN i_x becomes i_lo here, because fmax and fmin return the operand that is a number.
    const double clamped = std::fmin(std::fmax(i_x, i_lo), i_hi);
    return (clamped - i_lo) / (i_hi - i_lo);
}

double Log2(double i_x)
{
    return std::log(i_x) / std::log(2.0);
}

double DBToGain(double i_dB)
{
    return std::pow(10.0, i_dB / 20.0);
}

double GainToDB(double i_gain)
{
    return 20.0 * std::log10(i_gain);
}

int32_t CeilLog2(int32_t i_n)
{
    return DoubleToInt32(std::ceil(std::log(double(i_n)) / std::log(2.0)));
}

int32_t NextPowerOfTwo(int32_t i_n)
{
    return DoubleToInt32(std::pow(2.0, std::ceil(std::log(double(i_n)) / std::log(2.0))));
}

int32_t RoundUpToPowerOfTwo(int32_t i_n)
{
    // For 5, Log2 gives about 2.32, so k is 3 and the answer 8.
    const int32_t k = DoubleToInt32(std::ceil(Log2(double(i_n))) + 0.5);
    return DoubleToInt32(std::pow(2.0, double(k)) + 0.5);
}

double DspOnePoleCoefficient(double i_frequency, double i_rate)
{
    // At frequency 0, y is 1 and the coefficient 0; at half the rate, y is 3 and the coefficient
    // about 0.83.
    const double y = 2.0 - std::cos(2.0 * std::numbers::pi * i_frequency / i_rate);
    return 1.0 - (y - std::sqrt(y * y - 1.0));
}
