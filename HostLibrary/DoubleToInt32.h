#pragma once
// Converts a double to int32 the way a cast would (truncation toward zero),
// but defined for every input: NaN gives i_nanValue, values beyond the int32
// range give the nearest end of the range. The library's control mappings
// need it as much as the system's algorithms do, so it lives here, below both.
#include <cmath>
#include <cstdint>

inline int32_t DoubleToInt32(double i_value, int32_t i_nanValue = INT32_MIN)
{
    if (std::isnan(i_value))
        return i_nanValue;
    if (i_value >= 2147483647.0)
        return INT32_MAX;
    if (i_value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(i_value);
}
