/*
 * Turns status codes into readable text and into exceptions, so callers can wrap a bundle call in
 * Check and carry on only after a 0.
 */
#include "HostSim/HostError.h"

namespace hostsim {

std::string DescribeHostCode(int32_t i_code)
{
    const char* meaning = nullptr;
    switch (i_code) {
    case 0: meaning = "no error"; break;
    case -31: meaning = "no canvas"; break;
    case -33: meaning = "no UI shell"; break;
    case -2802: meaning = "the host offers no such entry"; break;
    case -2812: meaning = "the host's engine is not there"; break;
    case -7003: meaning = "the bundle made no process group"; break;
    case -7055: meaning = "no type matches"; break;
    case -7083: meaning = "nothing to save"; break;
    case -7157: meaning = "not supported"; break;
    case -7401: meaning = "bad value"; break;
    // An unlisted code still shows its number: 5 gives "5 (host error)".
    default: meaning = "host error"; break;
    }
    return std::to_string(i_code) + " (" + meaning + ")";
}

void Check(int32_t i_status, const std::string& i_what)
{
    // Positive values are failures as well, and the code stays readable through Code().
    if (i_status != 0)
        throw HostError(i_what + ": " + DescribeHostCode(i_status), i_status);
}

} // namespace hostsim
