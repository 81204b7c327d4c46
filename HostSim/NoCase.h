#pragma once
// Comparing names as users type them: letters in any case.
#include <cctype>
#include <string>

namespace hostsim {

inline std::string Lower(std::string i_text)
{
    for (char& c : i_text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return i_text;
}

inline bool SameNoCase(const std::string& i_a, const std::string& i_b)
{
    return i_a.size() == i_b.size() && Lower(i_a) == Lower(i_b);
}

} // namespace hostsim
