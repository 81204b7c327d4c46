#include "HostLibrary/CPluginControl_Linear.h"

#include <cmath>

namespace {
int32_t StepsOf(double i_min, double i_max, double i_step)
{
    if (!(i_step > 0.0) || !std::isfinite(i_step))
        return 2;
    const double steps = std::floor(std::fabs(i_max - i_min) / i_step + 0.5) + 1.0;
    return steps > 2147483647.0 ? 2147483647 : int32_t(steps);
}
} // namespace

CPluginControl_Linear::CPluginControl_Linear(uint32_t i_id, std::string i_name, double i_min, double i_max,
                                             double i_step, double i_default, bool i_automatable)
    : CPluginControl_Continuous(i_id, std::move(i_name), i_min, i_max, i_default, StepsOf(i_min, i_max, i_step),
                                i_automatable)
{
}
