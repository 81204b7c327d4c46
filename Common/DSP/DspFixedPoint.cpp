#include "Common/DSP/DspFixedPoint.h"

#include <cmath>

namespace {

constexpr double c_fixed24Scale = 8388608.0;  // 2^23

// Truncates toward zero and clips to the 24-bit word, without ever converting
// an out-of-range double to an integer.
int32_t ClipToWord(double i_scaled)
{
    if (std::isnan(i_scaled))
        return 0;
    const double v = std::trunc(i_scaled);
    if (v >= double(c_dspFixed24Max))
        return c_dspFixed24Max;
    if (v <= double(c_dspFixed24Min))
        return c_dspFixed24Min;
    return int32_t(v);
}

}  // namespace

double DspQuantize24(double i_x)
{
    return std::trunc(i_x * c_fixed24Scale) * (1.0 / c_fixed24Scale);
}

int32_t DspToFixed24(double i_x)
{
    if (i_x > 1.0)
        return c_dspFixed24Max;
    return ClipToWord(i_x * c_fixed24Scale);
}

int32_t DspToNegFixed24(double i_x)
{
    if (i_x > 1.0)
        return c_dspFixed24Min;
    return ClipToWord(i_x * -c_fixed24Scale);
}
