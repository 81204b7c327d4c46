#pragma once
// zovud-host editor --type ID [--state FILE] [--set NAME=VALUE ...]
//                   [--in FILE [--sidechain FILE]] [--click X,Y] [--drag X1,Y1:X2,Y2]
//                   [--hold X,Y] [--key K] [--save-state FILE] --png FILE (see Usage.cpp)
#include <string>
#include <vector>

namespace hosttool {

// Makes an instance with the settings given, opens its editor offscreen in a
// host with a token server, applies the gestures in the order given (each
// followed by two idle ticks) and writes the window as a PNG, opening its
// outputs only once the gestures are done. Answers the exit status.
int RunEditor(const std::string& i_bundle, const std::vector<std::string>& i_arguments);

} // namespace hosttool
