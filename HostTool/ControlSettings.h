#pragma once
// The --set NAME=VALUE option shared by the commands that drive an instance.
#include <cstdint>
#include <string>

namespace hostsim {
class Instance;
class InstanceControls;
}

namespace hosttool {

// A host status with the bundle's own reason for it, when it gave one.
std::string DescribeStatus(const hostsim::Instance& i_instance, int32_t i_status);

// The host number of the control a user names: any form of its name or its
// four-character ID, in any case (an ID in its own case wins). Throws
// UsageError for a name no control has (the nearest named) or one that
// several share (all listed).
int32_t FindControlNamed(hostsim::Instance& i_instance, const std::string& i_name);

// NAME as FindControlNamed takes it; VALUE any text that control reads, a
// bare number or prefix in the unit the control shows (InShownUnit).
// Throws UsageError for a setting it cannot take, hostsim::HostError when
// the instance fails the set, each with one clear line. Answers
// "NAME=VALUE -> TEXT" when the control clamped the value or read a bare
// number in another unit than its own (TEXT its own text for what it
// took), "" when it took it as given.
// With i_bareInShownUnit false a bare number goes to the control as the
// bundle's own text reading takes it (the speed peers' settings are written
// so: "Frequency=6000").
std::string ApplySetting(hostsim::Instance& io_instance, const std::string& i_setting,
                         bool i_bareInShownUnit = true);

// A bare number as the control reads it in the unit the host shows for it
// ("6" -> "6 kHz"), and so a number with a bare SI prefix: the shown unit's
// own prefix names that unit ("6k" -> "6 kHz"), another scales the number
// in it ("1k" -> "1000 ms" where the control shows ms); any other text as
// given.
std::string InShownUnit(const hostsim::InstanceControls& i_controls, int32_t i_number, const std::string& i_value);

// Whether a value text the control shows (i_taken) says what the user gave:
// the same number to the shown precision in the same unit, its prefix as
// written ("6k" is "6.00 kHz", "250ms" is "0.250 s"), a bare number in any
// unit, or the same text in any case.
bool TextTakenAsIs(const std::string& i_given, const std::string& i_taken);

// Restores the instance from the state of its type in a session file;
// throws hostsim::HostError when the file does not open (a folder among
// them: "cannot open 'd': it is a folder"), holds no such state, is damaged
// or is larger than any session.
void RestoreSavedState(hostsim::Instance& io_instance, const std::string& i_path);

} // namespace hosttool
