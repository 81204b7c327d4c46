#pragma once
// Small text helpers of the library's controls: trimming, reading a number
// with an optional trailing word, and case-insensitive comparisons.
#include <initializer_list>
#include <string>

namespace controltext {

std::string Trim(const std::string& i_text);
// Reads a decimal number at the start of i_text; the rest (blanks trimmed)
// goes to o_rest when given, else it must be empty. False when there is no
// finite number.
bool ReadNumber(const std::string& i_text, double* o_value, std::string* o_rest);
// A number followed by one of the units (case-insensitive; "" for a bare
// number), multiplied by that unit's scale. False when the text is no finite
// number or its unit is none of them.
struct SUnitScale {
    const char* unit;
    double scale;
};
bool ReadScaledNumber(const char* i_text, std::initializer_list<SUnitScale> i_units, double* o_value);
bool EqualsNoCase(const std::string& i_a, const std::string& i_b);
// True when i_prefix is a non-empty case-insensitive prefix of i_text.
bool StartsWithNoCase(const std::string& i_text, const std::string& i_prefix);

} // namespace controltext
