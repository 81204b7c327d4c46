#pragma once
// The little JSON the command-line host writes.
#include <string>

namespace hosttool {

// A JSON string literal (quotes included) with the needed escapes.
std::string JsonString(const std::string& i_text);

} // namespace hosttool
