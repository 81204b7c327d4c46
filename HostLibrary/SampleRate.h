#pragma once
// The library's sample-rate classes: 48 kHz (below 51001 Hz), 96 kHz (from
// 51001 Hz, below 102001 Hz) and 192 kHz (from 102001 Hz, below 204001 Hz).
#include <cstdint>

// 1, 2 or 4; any other rate (also 0 and below) throws std::invalid_argument
// "unrecognized sample rate".
int32_t GetSampleRateMultiple(double i_sampleRate);

// 0, 1 or 2, the class of the rate; other rates throw as above.
int32_t GetSampleRateIndex(double i_sampleRate);
