#pragma once
// The --set NAME=VALUE option shared by the commands that drive an instance.
#include <cstdint>
#include <string>

namespace hostsim {
class Instance;
}

namespace hosttool {

// A host status with the bundle's own reason for it, when it gave one.
std::string DescribeStatus(const hostsim::Instance& i_instance, int32_t i_status);

// NAME is a control's long name (any case) or its four-character ID; VALUE any
// text that control reads. Throws hostsim::HostError with one clear line.
void ApplySetting(hostsim::Instance& io_instance, const std::string& i_setting);

} // namespace hosttool
