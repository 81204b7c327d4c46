/*
 * Counts evenly spaced values: 0 to 1 by 0.1 gives floor(10.5) + 1 = 11.
 */
#include "HostLibrary/StepCount.h"

#include <cmath>

int32_t LinearStepCount(double i_min, double i_max, double i_step)
{
    if (!(i_step > 0.0) || !std::isfinite(i_step))
        return 2;
    const double steps = std::floor(std::fabs(i_max - i_min) / i_step + 0.5) + 1.0;
    // Also catches NaN before the cast.
    if (!(steps < 2147483647.0))
        return 2147483647;
    return steps < 2.0 ? 2 : int32_t(steps);
}
