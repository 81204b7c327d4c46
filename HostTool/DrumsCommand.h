#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "HostABI/FourCC.h"

namespace hosttool {

// The drum tool's type: its analysis and replacement run through the
// drums command, which drives its window; process renders nothing of it.
constexpr uint32_t c_drumToolType = zovud::FourCC("piA1");

// zovud-host drums --in TRACK --out OUT [...] (see Usage.cpp): the drum
// tool on a track as a workstation and the tool's window drive it. Answers
// the exit status; failures throw with a one-line message (UsageError for
// the command line) and leave none of the files it would have written.
int RunDrums(const std::string& i_bundle, const std::vector<std::string>& i_arguments);

} // namespace hosttool
