#pragma once
// A unit test's older-effect process set up as the library sets one up (its
// type's channels and the group's rate, then its initialisation), and its
// controls set as the host sets them: a continuous control by its value, a
// list control by its step.
#include <gtest/gtest.h>

#include "HostLibrary/CEffectProcess.h"
#include "HostLibrary/CEffectType.h"
#include "HostLibrary/CPluginControl_Continuous.h"
#include "HostLibrary/CPluginControl_Discrete.h"

namespace testsupport {

inline void PrepareProcess(CEffectProcess& io_process, const CEffectType& i_type, int32_t i_rate)
{
    io_process.SetUpFromType(i_type, i_rate);
    ASSERT_EQ(io_process.InitializeEffect(), 0);
}

inline void SetControlStep(CEffectProcess& io_process, int32_t i_number, int32_t i_step)
{
    auto* control = dynamic_cast<CPluginControl_Discrete*>(io_process.GetControl(i_number));
    ASSERT_NE(control, nullptr) << i_number;
    ASSERT_EQ(io_process.SetControlValue(i_number, control->DiscreteToLong(i_step)), 0);
}

inline void SetControlValue(CEffectProcess& io_process, int32_t i_number, double i_value)
{
    auto* control = dynamic_cast<CPluginControl_Continuous*>(io_process.GetControl(i_number));
    ASSERT_NE(control, nullptr) << i_number;
    ASSERT_EQ(io_process.SetControlValue(i_number, control->ContinuousToLong(i_value)), 0);
}

} // namespace testsupport
