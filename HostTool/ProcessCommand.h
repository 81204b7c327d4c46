#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hosttool {

// zovud-host process --type ID --in FILE --out FILE [--set NAME=VALUE ...]
//                    [--block N] [--keep-latency] [--state FILE]
//                    [--save-state FILE] [--sidechain FILE]
//                    [--transport play|stop]
// Streams an audio file through an instance of the type (see StreamRender),
// writes the result where --out says, then prints a summary. Answers the
// exit status; failures throw with a one-line message (UsageError for the
// command line).
int RunProcess(const std::string& i_bundle, const std::vector<std::string>& i_arguments);

// The sample rates the bundle's instances run at, and the one line that
// says a file's rate is not among them.
const std::vector<int32_t>& SupportedSampleRates();
std::string RefusedRateMessage(const std::string& i_what, int32_t i_rate);

} // namespace hosttool
