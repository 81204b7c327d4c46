/*
 * Converts between a control's signed 32-bit host value and the steps or real values it stands
 * for, and also fits names and converts decibels. The mappings share one scale: a position from 0
 * to 1 is stretched over the whole int32 range. The logarithmic pair reuses the continuous pair on
 * the logarithms of value and limits.
 */
#include "HostLibrary/PlugInUtilities.h"

#include "HostLibrary/DoubleToInt32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {
constexpr double c_half = 2147483648.0;  // 2^31
// One less than 2^32, so that position 1 lands on 2147483647 and not one past it.
constexpr double c_span = 4294967295.0;  // 2^32 - 1
constexpr double c_floorDB = -144.0;

double Fraction(int32_t i_value)
{
    // Widened to double before adding, which would overflow in int32. -2147483648 gives 0 and
    // 2147483647 gives 1.
    return (double(i_value) + c_half) / c_span;
}
} // namespace

void GetNameOfLength(const char* i_name, char* o_buffer, int32_t i_length)
{
    if (o_buffer == nullptr || i_length < 0)
        return;
    const std::string_view name = i_name ? std::string_view(i_name) : std::string_view();
    const char separator = name.find(',') != std::string_view::npos ? ',' : '\n';
    const size_t length = size_t(i_length);

    std::string_view chosen;
    size_t start = 0;
    while (true) {
        const size_t end = name.find(separator, start);
        chosen = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // For "Threshold,Thresh,Thr" and length 6, "Threshold" is too long and "Thresh" is taken.
        // At length 2 none fits, and the last one is cut to "Th".
        if (chosen.size() <= length || end == std::string_view::npos)
            break;
        start = end + 1;
    }
    const size_t count = std::min(chosen.size(), length);
    if (count > 0)
        std::memcpy(o_buffer, chosen.data(), count);
    o_buffer[count] = '\0';
}

double PI_DBToGain(double i_dB)
{
    return std::pow(10.0, i_dB / 20.0);
}

double PI_GainToDB(double i_gain)
{
    // Written as a negated comparison so that NaN also takes the floor.
    if (!(i_gain > 0.0))
        return c_floorDB;
    return std::max(c_floorDB, 20.0 * std::log10(i_gain));
}

int32_t DiscreteToControlLong(int32_t i_step, int32_t i_min, int32_t i_max)
{
    // std::clamp needs its lower bound first, so a descending range swaps the limits.
    const int32_t step = i_max >= i_min ? std::clamp(i_step, i_min, i_max) : std::clamp(i_step, i_max, i_min);
    // A range of one step would divide by zero below.
    if (i_max == i_min)
        return INT32_MIN;
    return DoubleToInt32((double(step) - i_min) / (double(i_max) - i_min) * c_span - c_half);
}

int32_t ControlLongToDiscrete(int32_t i_value, int32_t i_min, int32_t i_max)
{
    // Adding 0.5 before the floor picks the nearest step. Value 0 in 0..2 sits just above 1.5 here
    // and gives step 1.
    return DoubleToInt32(std::floor(double(i_min) + (double(i_max) - i_min) * Fraction(i_value) + 0.5));
}

int32_t ContinuousToControlLong(double i_value, double i_min, double i_max)
{
    const double value = i_max >= i_min ? std::clamp(i_value, i_min, i_max) : std::clamp(i_value, i_max, i_min);
    return DoubleToInt32(std::floor((value - i_min) / (i_max - i_min) * c_span - c_half + 0.5));
}

double ControlLongToContinuous(int32_t i_value, double i_min, double i_max)
{
    return i_min + Fraction(i_value) * (i_max - i_min);
}

int32_t LogValueToControlLong(double i_value, double i_min, double i_max)
{
    // NaN compares false and counts as min.
    const double value = i_value > i_min ? std::min(i_value, i_max) : i_min;
    // For 200 in 20..20000 the position is one third, which gives -715827883.
    return ContinuousToControlLong(std::log(value), std::log(i_min), std::log(i_max));
}

double ControlLongToLogValue(int32_t i_value, double i_min, double i_max)
{
    // Clamped: exp of the end of the range may round past it.
    return std::clamp(std::exp(ControlLongToContinuous(i_value, std::log(i_min), std::log(i_max))), i_min, i_max);
}
