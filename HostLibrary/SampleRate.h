#pragma once
// The library's sample-rate classes: 48 kHz (below 51001 Hz), 96 kHz (from
// 51001 Hz, below 102001 Hz) and 192 kHz (from 102001 Hz, below 204001 Hz).
#include <cstdint>

// 1, 2 or 4; any other rate (also 0 and below) throws std::invalid_argument
// "unrecognized sample rate".
int32_t GetSampleRateMultiple(double i_sampleRate);

// 0, 1 or 2, the class of the rate; other rates throw as above.
int32_t GetSampleRateIndex(double i_sampleRate);

// The rates an instance can be made at: 44100 and 48000 Hz, 88200 and
// 96000, 176400 and 192000. Between and below these the products' filters
// and tables are not made for the rate (the equaliser's filter is unstable
// below about 11.5 kHz), so instance creation refuses every other rate.
inline constexpr int32_t c_acceptedSampleRates[] = {44100, 48000, 88200, 96000, 176400, 192000};
bool IsAcceptedSampleRate(int32_t i_sampleRate);
// Throws std::invalid_argument "unsupported sample rate N Hz (accepted: ...)"
// for a rate IsAcceptedSampleRate refuses.
void RequireAcceptedSampleRate(int32_t i_sampleRate);
