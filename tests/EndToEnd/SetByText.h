#pragma once
// The host's set of a control by its name and a value text, as a control
// surface or an automation lane would.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "HostSim/InstanceControls.h"

namespace e2e {

inline void SetByText(hostsim::Instance& io_instance, const std::string& i_name, const std::string& i_text)
{
    hostsim::InstanceControls controls(io_instance);
    const int32_t number = controls.FindByName(i_name);
    ASSERT_GT(number, 0) << i_name;
    int32_t value = 0;
    ASSERT_EQ(controls.ValueFromText(number, i_text, &value), 0) << i_name << "=" << i_text;
    ASSERT_EQ(controls.SetValue(number, value), 0);
}

inline void SetByText(hostsim::Instance& io_instance, const std::string& i_name, double i_value)
{
    std::ostringstream text;
    text << i_value;
    SetByText(io_instance, i_name, text.str());
}

} // namespace e2e
