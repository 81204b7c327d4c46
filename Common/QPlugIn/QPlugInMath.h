#pragma once
// Small numeric helpers the algorithms, the meter cache and the controls share.
// All work in double precision with the C library's functions, so that the
// results match those of the coefficient code that uses the same formulas.
#include <cstdint>

#include "HostLibrary/DoubleToInt32.h"

// (min(max(x, lo), hi) - lo) / (hi - lo)
double NormalizeClamped(double i_x, double i_lo, double i_hi);
// ln x / ln 2
double Log2(double i_x);
// 10^(dB / 20)
double DBToGain(double i_dB);
// 20 log10(gain)
double GainToDB(double i_gain);
// ceil(ln n / ln 2), truncated; saturates for n < 1
int32_t CeilLog2(int32_t i_n);
// 2^ceil(ln n / ln 2), truncated; saturates at the int32 range
int32_t NextPowerOfTwo(int32_t i_n);
// 2^k with k = trunc(ceil(Log2(n)) + 0.5), rounded to the nearest integer
int32_t RoundUpToPowerOfTwo(int32_t i_n);
// Coefficient c of a one-pole low-pass y += c (x - y) with its corner at
// i_frequency when it runs at i_rate.
double DspOnePoleCoefficient(double i_frequency, double i_rate);
