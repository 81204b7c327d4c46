#pragma once
// Small text helpers of the library's controls: trimming, reading a number
// with an optional trailing word, and case-insensitive comparisons.
#include <string>

namespace controltext {

std::string Trim(const std::string& i_text);
// Reads a decimal number at the start of i_text; the rest (blanks trimmed)
// goes to o_rest when given, else it must be empty. False when there is no
// finite number.
bool ReadNumber(const std::string& i_text, double* o_value, std::string* o_rest);
bool EqualsNoCase(const std::string& i_a, const std::string& i_b);
// True when i_prefix is a non-empty case-insensitive prefix of i_text.
bool StartsWithNoCase(const std::string& i_text, const std::string& i_prefix);

} // namespace controltext
