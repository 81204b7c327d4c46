#pragma once
// The outputs one command line names must be distinct files: two outputs
// on one file would leave only the one renamed last, and two on standard
// output would arrive mixed, neither of them readable.
#include <string>
#include <vector>

namespace hosttool {

struct NamedOutput {
    const char* option;       // "--out"
    const std::string* path;  // as given; "" when the option is absent
};

// Throws UsageError when two outputs name standard output ("-"), or one
// file: compared as the files a write lands on (links followed, the
// folder's path made real), so "x.wav", "./x.wav" and a link to it are one.
void RefuseSharedOutputs(const std::vector<NamedOutput>& i_outputs);

} // namespace hosttool
