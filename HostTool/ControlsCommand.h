#pragma once
// zovud-host controls --type ID [--json]: every control of one type.
#include <iosfwd>
#include <string>
#include <vector>

#include "HostSim/ControlInfo.h"

namespace hosttool {

// The controls as a JSON array, each line indented by i_indent spaces.
void WriteControlsJson(std::ostream& o_out, const std::vector<hostsim::ControlInfo>& i_controls, int i_indent);
void WriteControlLines(std::ostream& o_out, const std::vector<hostsim::ControlInfo>& i_controls);

int RunControls(const std::string& i_bundle, const std::vector<std::string>& i_arguments);

} // namespace hosttool
