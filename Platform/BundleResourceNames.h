#pragma once
// How the bundle's resource map lies on disk, shared by the build's resource
// generator and the loader: <Resources>/ResourceMap/ holds one file per
// resource, named <type>-<id>.rsrc. A type made of letters and digits is
// written as its four characters, any other as eight hexadecimal digits, so
// every code gives a safe file name.
#include <cstdint>
#include <cstdio>
#include <string>

namespace zovud {

inline constexpr const char* c_resourceMapFolder = "ResourceMap";

inline std::string ResourceFileName(uint32_t i_type, int16_t i_id)
{
    char type[9] = {};
    bool plain = true;
    for (int i = 0; i < 4; ++i) {
        const char c = char((i_type >> (24 - 8 * i)) & 0xff);
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        plain = plain && alnum;
        type[i] = c;
    }
    if (!plain)
        std::snprintf(type, sizeof type, "%08x", unsigned(i_type));
    return std::string(type) + "-" + std::to_string(int(i_id)) + ".rsrc";
}

} // namespace zovud
