#include "HostTool/DecibelText.h"

#include <cmath>
#include <cstdio>

namespace hosttool {

std::string DecibelText(double i_ratio, int i_decimals)
{
    if (!(i_ratio > 0.0))
        return "-inf dB";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f dB", i_decimals, 20.0 * std::log10(i_ratio));
    return text;
}

} // namespace hosttool
