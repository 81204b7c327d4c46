#pragma once
#include <string>
#include <vector>

namespace hosttool {

// zovud-host process --type ID --in FILE --out FILE [--set NAME=VALUE ...]
//                    [--block N] [--state FILE] [--save-state FILE]
// Renders an audio file through an instance of the type (host-CPU types
// block by block, AudioSuite types as one pass over the file), writes the
// result in the input's format and prints each meter's peak. Answers the exit
// status; failures throw with a one-line message.
int RunProcess(const std::string& i_bundle, const std::vector<std::string>& i_arguments);

} // namespace hosttool
