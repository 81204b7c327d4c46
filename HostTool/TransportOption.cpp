/*
 * Turns the words play and stop, in any letter case, into a flag and passes it on to the host.
 */
#include "HostTool/TransportOption.h"

#include "HostSim/Host.h"
#include "HostSim/NoCase.h"
#include "HostTool/Usage.h"

namespace hosttool {

bool ParseTransport(const std::string& i_text)
{
    if (hostsim::SameNoCase(i_text, "play"))
        return true;
    if (hostsim::SameNoCase(i_text, "stop"))
        return false;
    throw UsageError("option '--transport' takes 'play' or 'stop', not '" + i_text + "'");
}

void ReportTransport(hostsim::Host& io_host, const std::optional<bool>& i_running)
{
    // Tests presence, not the value: false is still reported.
    if (i_running)
        io_host.SetTransportState(*i_running);
}

} // namespace hosttool
