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
    // The root of t = trunc(x 2^48) in steps of 2^-24 that a 23-step halving
    // search from 0.5 finds: it moves r by 2^22, 2^21, .., 1 toward the root
    // and stays where r^2 == t, so it ends on the whole root when there is one
    // and otherwise, after its last step of one, on whichever of floor(sqrt t)
    // and its successor is odd. Its range is 1 .. 2^24 - 1. Arguments outside
    // [0, 1] are held at the ends so the conversion stays defined.
    constexpr double c_scale48 = 281474976710656.0;  // 2^48
    double scaled = i_x * c_scale48;
    if (!(scaled > 0.0))
        scaled = 0.0;
    else if (scaled > c_scale48)
        scaled = c_scale48;
    const double t = std::trunc(scaled);
    // Exact for every whole t up to 2^48: a correctly rounded root never
    // reaches the next whole number before t reaches its square.
    const double floorRoot = std::floor(std::sqrt(t));
    const int64_t s = int64_t(floorRoot);
    int64_t r = floorRoot * floorRoot == t ? s : (s | 1);
    r = r < 1 ? 1 : (r > (int64_t(1) << 24) - 1 ? (int64_t(1) << 24) - 1 : r);
    return double(r) * (1.0 / 16777216.0);  // r 2^-24
}
