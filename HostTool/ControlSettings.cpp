#include "HostTool/ControlSettings.h"

#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/LoadedBundle.h"

namespace hosttool {

std::string DescribeStatus(const hostsim::Instance& i_instance, int32_t i_status)
{
    std::string text = hostsim::DescribeHostCode(i_status);
    const std::string why = hostsim::LastBundleError(i_instance.Bundle());
    if (!why.empty())
        text += ": " + why;
    return text;
}

void ApplySetting(hostsim::Instance& io_instance, const std::string& i_setting)
{
    using hostsim::HostError;
    const size_t equals = i_setting.find('=');
    if (equals == std::string::npos || equals == 0)
        throw HostError("--set needs NAME=VALUE, not '" + i_setting + "'");
    const std::string name = i_setting.substr(0, equals);
    const std::string value = i_setting.substr(equals + 1);
    hostsim::InstanceControls controls(io_instance);
    const int32_t number = controls.FindByName(name);
    if (number == 0)
        throw HostError("type '" + zovud::FourCCToString(io_instance.Type().typeID) + "' has no control '" + name +
                        "'");
    int32_t hostValue = 0;
    if (controls.ValueFromText(number, value, &hostValue) != 0)
        throw HostError("control '" + name + "' cannot take the value '" + value + "'");
    if (const int32_t status = controls.SetValue(number, hostValue))
        throw HostError("setting control '" + name + "': " + DescribeStatus(io_instance, status), status);
}

} // namespace hosttool
