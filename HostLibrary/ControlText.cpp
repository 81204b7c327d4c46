/*
 * Turns what a user types into a control into a number, with an optional unit that scales it.
 * ReadScaledNumber drives the path: ReadNumber splits the trimmed text into a value and the
 * remaining word, and EqualsNoCase looks that word up among the units. The functions keep no state
 * and report failure by returning false, leaving the value output untouched.
 */
#include "HostLibrary/ControlText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace controltext {

std::string Trim(const std::string& i_text)
{
    size_t begin = 0, end = i_text.size();
    // The cast to unsigned char is needed because isspace is undefined for negative values, which
    // a plain char can hold for non-ASCII text.
    while (begin < end && std::isspace(static_cast<unsigned char>(i_text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(i_text[end - 1])))
        --end;
    return i_text.substr(begin, end - begin);
}

bool ReadNumber(const std::string& i_text, double* o_value, std::string* o_rest)
{
    const std::string text = Trim(i_text);
    if (text.empty())
        return false;
    const char* start = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // Text with no leading number leaves end at start. Infinity, NaN and overflowing input such as
    // "1e999" fail the finite test.
    if (end == start || !std::isfinite(value))
        return false;
    // Hexadecimal and the like are not what a user types into a control.
    for (const char* p = start; p < end; ++p)
        if (*p == 'x' || *p == 'X' || *p == 'p' || *p == 'P' || *p == 'n' || *p == 'N' || *p == 'i' ||
            *p == 'I')
            return false;
    // With o_rest given, "5 dB" yields 5 and "dB". Without it the same text is refused, while "5"
    // passes.
    const std::string rest = Trim(std::string(end));
    if (o_rest)
        *o_rest = rest;
    else if (!rest.empty())
        return false;
    *o_value = value;
    return true;
}

bool EqualsNoCase(const std::string& i_a, const std::string& i_b)
{
    if (i_a.size() != i_b.size())
        return false;
    for (size_t i = 0; i < i_a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(i_a[i])) != std::tolower(static_cast<unsigned char>(i_b[i])))
            return false;
    return true;
}

bool StartsWithNoCase(const std::string& i_text, const std::string& i_prefix)
{
    // An empty prefix counts as no match, although it would compare equal.
    return !i_prefix.empty() && i_prefix.size() <= i_text.size() &&
           EqualsNoCase(i_text.substr(0, i_prefix.size()), i_prefix);
}

bool ReadScaledNumber(const char* i_text, std::initializer_list<SUnitScale> i_units, double* o_value)
{
    double number = 0.0;
    std::string unit;
    if (!i_text || !ReadNumber(i_text, &number, &unit))
        return false;
    // The first matching unit wins. With "kHz" at scale 1000, "2.5 khz" gives 2500; a bare number
    // needs an entry whose unit is "".
    for (const SUnitScale& candidate : i_units) {
        if (EqualsNoCase(unit, candidate.unit)) {
            *o_value = number * candidate.scale;
            return true;
        }
    }
    return false;
}

} // namespace controltext
