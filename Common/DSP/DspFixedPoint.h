#pragma once
// 24-bit fixed-point helpers for the DSP card's coefficient words: a word is
// a signed 24-bit fraction, value x 2^23, in -8388608..8388607.
#include <cmath>
#include <cstdint>

constexpr int32_t c_dspFixed24Max = 0x7FFFFF;
constexpr int32_t c_dspFixed24Min = -0x800000;

// trunc(x 2^23) 2^-23: x reduced to 24-bit resolution, truncated toward zero.
double DspQuantize24(double i_x);

// trunc(x 2^23) as a 24-bit word, clipped to the word's range at both ends
// (NaN gives 0).
int32_t DspToFixed24(double i_x);

// trunc(-x 2^23) as a 24-bit word: -8388608 for x >= 1, clipped to the word's
// range at both ends (NaN gives 0).
int32_t DspToNegFixed24(double i_x);

// Square root of x (0 <= x < 1) with 24 fractional bits, found by 23 halving
// steps from 0.5. Arguments of 1 or more give 1 - 2^-24; 0, negative or NaN
// arguments give 2^-24, the bottom of the search range.
// Inline: it runs twice a sample in render loops, which are built for
// several instruction sets.
inline double DspFixedSqrt(double i_x)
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
