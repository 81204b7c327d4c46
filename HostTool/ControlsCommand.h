#pragma once
// zovud-host controls --type ID [--json]: every control of one type.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "HostSim/ControlInfo.h"

namespace hostsim {
class Host;
class Instance;
class SessionMidi;
} // namespace hostsim

namespace hosttool {

// The instance's controls as the host describes them, those that exist
// only with a tempo source marked (the host offers one through i_midi).
std::vector<hostsim::ControlInfo> DescribeMarkedControls(hostsim::Host& io_host, hostsim::SessionMidi& io_midi,
                                                         hostsim::Instance& i_instance);

// The controls as a JSON array, each line indented by i_indent spaces.
void WriteControlsJson(std::ostream& o_out, const std::vector<hostsim::ControlInfo>& i_controls, int i_indent);
// One line per control; i_typeID adds what a line of that type would
// mislead about.
void WriteControlLines(std::ostream& o_out, const std::vector<hostsim::ControlInfo>& i_controls,
                       uint32_t i_typeID = 0);

int RunControls(const std::string& i_bundle, const std::vector<std::string>& i_arguments);

} // namespace hosttool
