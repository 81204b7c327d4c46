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

// Throws UsageError when two outputs name standard output ("-" or another
// name of it, /dev/stdout), or one file: compared as the files themselves
// (device and inode; for a file not there yet, its folder's and its name),
// so "x.wav", "./x.wav", a symbolic or hard link to it and the file seen
// through a bind mount are one.
void RefuseSharedOutputs(const std::vector<NamedOutput>& i_outputs);

} // namespace hosttool
