#pragma once
// 24-bit fixed-point helpers for the DSP card's coefficient words: a word is
// a signed 24-bit fraction, value x 2^23, in -8388608..8388607.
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
double DspFixedSqrt(double i_x);
