#pragma once
// What zovud-host says about its own use: the version, the help of each
// command, and the error for a command line it cannot take.
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace hosttool {

constexpr const char* c_version = "zovud-host 1.1";

// A command line the host cannot take: exit status 2, one line naming the
// option or value at fault.
class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The help of one command ("" for the whole tool); false for a command
// that does not exist.
bool WriteHelp(std::ostream& o_out, const std::string& i_command);

// Whether the arguments ask for help (-h, --help anywhere).
bool AsksForHelp(const std::vector<std::string>& i_arguments);

} // namespace hosttool
