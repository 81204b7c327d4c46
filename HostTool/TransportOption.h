#pragma once
// The --transport option of the commands that run an instance: the state
// the host reports for its transport ("play": running, "stop": stopped)
// before anything renders or draws. Without the option the host reports
// nothing and the transport stays as the library starts it: stopped.
#include <optional>
#include <string>

namespace hostsim {
class Host;
}

namespace hosttool {

// "play" or "stop"; anything else throws UsageError.
bool ParseTransport(const std::string& i_text);
// Reports the state to every instance when one was given.
void ReportTransport(hostsim::Host& io_host, const std::optional<bool>& i_running);

} // namespace hosttool
