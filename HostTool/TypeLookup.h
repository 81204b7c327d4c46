#pragma once
// The plug-in type a user names on the command line.
#include <string>

namespace hostsim {
class Host;
struct TypeInfo;
} // namespace hostsim

namespace hosttool {

// The type with the ID given in any case (an exact match first). Throws
// UsageError (a command line the host cannot take) naming the nearest ID
// when there is none.
const hostsim::TypeInfo& FindTypeNamed(const hostsim::Host& i_host, const std::string& i_text);

} // namespace hosttool
