#pragma once
// zovud-host list [--json]: every plug-in type the bundle publishes.
#include <iosfwd>
#include <string>
#include <vector>

#include "HostSim/TypeInfo.h"

namespace hostsim {
class Host;
class SessionMidi;
} // namespace hostsim

namespace hosttool {

// "mono", "stereo", or "format N (C ch)"; for a type without stem formats
// "C ch".
std::string DescribeFormat(int32_t i_format, int32_t i_channels);

void WriteTypeLines(std::ostream& o_out, const std::vector<hostsim::TypeInfo>& i_types);
// The channel format in words ("mono", "stereo", "LCR", ... "7.1").
std::string FormatWords(int32_t i_format, int32_t i_channels);
// The category bits in words.
std::vector<std::string> CategoryWords(uint32_t i_category);
// Every type with its words, what it does here and its controls (an
// instance of each is made to ask), those that exist only with a tempo
// source marked (the host offers one through i_midi).
void WriteTypeJson(std::ostream& o_out, hostsim::Host& io_host, hostsim::SessionMidi& io_midi);

// Runs the command with its arguments (after "list"); answers the exit status.
int RunList(const std::string& i_bundlePath, const std::vector<std::string>& i_arguments);

} // namespace hosttool
