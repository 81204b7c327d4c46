#pragma once
// The name among several nearest to what a user typed, for "did you mean".
#include <cstddef>
#include <string>
#include <vector>

namespace hosttool {

// Edits (insert, delete, replace) from one text to the other.
size_t EditDistance(const std::string& i_a, const std::string& i_b);

// The candidate nearest to i_text, case aside, when at most i_limit edits
// away (and nearer than the text is long); "" when none is.
std::string NearestName(const std::string& i_text, const std::vector<std::string>& i_candidates, size_t i_limit);

} // namespace hosttool
