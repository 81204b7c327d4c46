#include "Common/DSP/DspFixedPoint.h"

#include <cmath>

namespace {

constexpr double c_fixed24Scale = 8388608.0;  // 2^23

// Truncates toward zero and clips to the 24-bit word, without ever converting
// an out-of-range double to an integer.
int32_t ClipToWord(double i_scaled)
{
    if (std::isnan(i_scaled))
        return 0;
    const double v = std::trunc(i_scaled);
    if (v >= double(c_dspFixed24Max))
        return c_dspFixed24Max;
    if (v <= double(c_dspFixed24Min))
        return c_dspFixed24Min;
    return int32_t(v);
}

}  // namespace

double DspQuantize24(double i_x)
{
    return std::trunc(i_x * c_fixed24Scale) * (1.0 / c_fixed24Scale);
}

int32_t DspToFixed24(double i_x)
{
    if (i_x > 1.0)
        return c_dspFixed24Max;
    return ClipToWord(i_x * c_fixed24Scale);
}

int32_t DspToNegFixed24(double i_x)
{
    if (i_x > 1.0)
        return c_dspFixed24Min;
    return ClipToWord(i_x * -c_fixed24Scale);
}

double DspFixedSqrt(double i_x)
{
    // Work on v = 2 trunc(x 2^48) and compare it with 2 r^2, r the root with
    // 24 fractional bits. Arguments outside [0, 1) are held at the ends so
    // the conversion stays defined; the search saturates there anyway.
    constexpr double c_scale48 = 281474976710656.0;  // 2^48
    double scaled = i_x * c_scale48;
    if (!(scaled > 0.0))
        scaled = 0.0;
    else if (scaled > c_scale48)
        scaled = c_scale48;
    const int64_t v = int64_t(2) * int64_t(std::trunc(scaled));

    int64_t r = int64_t(1) << 23;
    int64_t step = int64_t(1) << 23;
    for (int i = 0; i < 23; ++i) {
        step /= 2;
        const int64_t d = 2 * r * r - v;
        if (d > 0)
            r -= step;
        else if (d < 0)
            r += step;
    }
    return double(r) * (1.0 / 16777216.0);  // r 2^-24
}
