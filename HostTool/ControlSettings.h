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
// Answers "NAME=VALUE -> TEXT" when the control clamped or mapped the value
// (TEXT its own text for what it took), "" when it took it as given.
std::string ApplySetting(hostsim::Instance& io_instance, const std::string& i_setting);

// Whether a value text the control shows says what the user gave: the same
// number to the shown precision, or the same text in any case.
bool TextTakenAsIs(const std::string& i_given, const std::string& i_taken);

// Restores the instance from the state of its type in a session file;
// throws hostsim::HostError when the file holds none or is damaged.
void RestoreSavedState(hostsim::Instance& io_instance, const std::string& i_path);

} // namespace hosttool
