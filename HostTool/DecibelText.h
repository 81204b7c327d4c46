#pragma once
// A level or a ratio of levels as the host prints it in decibels.
#include <string>

namespace hosttool {

// "-6.02 dB" for 0.5 with two decimals; "-inf dB" for zero or less.
std::string DecibelText(double i_ratio, int i_decimals);

} // namespace hosttool
