/*
 * Bounded copying, list building and conversion of platform strings, each tolerating null source
 * text.
 */
#include "Common/XPlatform/XStrings.h"

#include <cstring>

#include "Platform/PlatformString.h"

void SafeStrCopy(char* i_dst, const char* i_src, size_t i_size)
{
    if (!i_dst || i_size < 2)
        return;
    // strncpy pads short text with NULs but leaves long text unterminated, hence the last line:
    // size 4 turns "abcdef" into "abc".
    if (i_src)
        std::strncpy(i_dst, i_src, i_size - 1);
    else
        std::memset(i_dst, 0, i_size - 1);
    i_dst[i_size - 1] = '\0';
}

std::vector<std::string> MakeStringList(const char* i_s1, const char* i_s2, const char* i_s3,
                                        const char* i_s4, const char* i_s5, const char* i_s6,
                                        const char* i_s7, const char* i_s8, const char* i_s9,
                                        const char* i_s10)
{
    std::vector<std::string> list;
    for (const char* s : {i_s1, i_s2, i_s3, i_s4, i_s5, i_s6, i_s7, i_s8, i_s9, i_s10})
        if (s)
            list.emplace_back(s);
    return list;
}

void CFStringToStdString(std::string& o_text, CFStringRef i_string)
{
    constexpr size_t c_capacity = 4096;  // 4095 bytes and the NUL
    char buffer[c_capacity];
    // The buffer is read only after GetUTF8 succeeds; on failure its contents are not relied on.
    if (i_string && i_string->GetUTF8(buffer, c_capacity))
        o_text = buffer;
    else
        o_text.clear();
}
