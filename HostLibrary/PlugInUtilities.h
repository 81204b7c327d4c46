#pragma once
// Helpers of the host library that the system's controls call: fitting a name
// with alternatives to a width, decibel conversions and the mappings between
// a control's 32-bit host value and steps or continuous values.
#include <cstdint>

// Fits i_name to at most i_length characters and writes it, NUL-terminated,
// into o_buffer, which must hold i_length + 1 bytes. The name holds
// alternatives separated by ',' when it contains a comma, otherwise by line
// feeds; the first alternative that fits is taken, else the last one cut to
// i_length. A negative length or a null buffer writes nothing; a null name
// counts as empty.
void GetNameOfLength(const char* i_name, char* o_buffer, int32_t i_length);

// 10^(dB / 20)
double PI_DBToGain(double i_dB);
// 20 log10(gain), never below -144.0 (also for a gain of 0 or below).
double PI_GainToDB(double i_gain);

// Host value of step i_step of i_min..i_max (clamped into the range):
// trunc((step - min) / (max - min) * 4294967295.0 - 2147483648.0).
int32_t DiscreteToControlLong(int32_t i_step, int32_t i_min, int32_t i_max);
// The step a host value shows: floor(min + (max - min) * f + 0.5) with
// f = (value + 2^31) / (2^32 - 1).
int32_t ControlLongToDiscrete(int32_t i_value, int32_t i_min, int32_t i_max);
// Host value of i_value in i_min..i_max (clamped), rounded to the nearest.
int32_t ContinuousToControlLong(double i_value, double i_min, double i_max);
// The continuous value of a host value: min + f * (max - min).
double ControlLongToContinuous(int32_t i_value, double i_min, double i_max);
// The same on a logarithmic taper (linear in log(value)) over a positive
// range; a value at or below 0 counts as min.
int32_t LogValueToControlLong(double i_value, double i_min, double i_max);
double ControlLongToLogValue(int32_t i_value, double i_min, double i_max);
