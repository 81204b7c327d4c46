/*
 * Passes its range on to the continuous control, with LinearStepCount turning the step size into
 * the step count that is kept.
 */
#include "HostLibrary/CPluginControl_Linear.h"

#include "HostLibrary/StepCount.h"

CPluginControl_Linear::CPluginControl_Linear(uint32_t i_id, std::string i_name, double i_min, double i_max,
                                             double i_step, double i_default, bool i_automatable)
    : CPluginControl_Continuous(i_id, std::move(i_name), i_min, i_max, i_default, LinearStepCount(i_min, i_max, i_step),
                                i_automatable)
{
}
