#include "HostTool/DecibelText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "HostSim/MeterWatch.h"

namespace hosttool {

std::string DecibelText(double i_ratio, int i_decimals)
{
    if (!(i_ratio > 0.0))
        return "-inf dB";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", i_decimals, 20.0 * std::log10(i_ratio));
    // A gain a hair below one prints as "-0.00": the sign goes when every
    // digit shown is zero.
    const char* number = text[0] == '-' ? text + 1 : text;
    if (number != text && std::strspn(number, "0.") == std::strlen(number))
        std::memmove(text, number, std::strlen(number) + 1);
    return std::string(text) + " dB";
}

std::string MeterExtremeText(const hostsim::MeterExtreme& i_meter)
{
    if (!i_meter.seen)
        return "no reading";
    return std::string(i_meter.reduction ? "deepest reduction " : "highest ") + DecibelText(i_meter.extreme, 2);
}

} // namespace hosttool
