#pragma once
// A level or a ratio of levels as the host prints it in decibels.
#include <string>

namespace hostsim {
struct MeterExtreme;
}

namespace hosttool {

// "-6.02 dB" for 0.5 with two decimals; "-inf dB" for zero or less. A
// figure that rounds to zero is "0.00 dB", never "-0.00 dB": no change
// reads as no change whichever side of it the arithmetic fell.
std::string DecibelText(double i_ratio, int i_decimals);

// A meter's extreme over a render: "deepest reduction -9.81 dB",
// "highest -3.20 dB", "no reading".
std::string MeterExtremeText(const hostsim::MeterExtreme& i_meter);

} // namespace hosttool
