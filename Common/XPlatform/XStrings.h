#pragma once
// Small string helpers.
#include <cstddef>
#include <string>
#include <vector>

namespace zovud {
class PlatformString;
}

// The platform's string object (Platform/PlatformString.h).
typedef const zovud::PlatformString* CFStringRef;

// Copies at most i_size - 1 characters (the rest of them NUL-filled) and
// terminates at i_dst[i_size - 1]; writes nothing when i_size is below 2.
void SafeStrCopy(char* i_dst, const char* i_src, size_t i_size);

// The non-null arguments, in order; a null argument is skipped wherever it
// stands.
std::vector<std::string> MakeStringList(const char* i_s1 = nullptr, const char* i_s2 = nullptr,
                                        const char* i_s3 = nullptr, const char* i_s4 = nullptr,
                                        const char* i_s5 = nullptr, const char* i_s6 = nullptr,
                                        const char* i_s7 = nullptr, const char* i_s8 = nullptr,
                                        const char* i_s9 = nullptr, const char* i_s10 = nullptr);

// The text as UTF-8 (at most 4095 bytes). A text with no UTF-8 form, one
// whose UTF-8 form is longer, or no string gives an empty o_text rather than
// a cut one.
void CFStringToStdString(std::string& o_text, CFStringRef i_string);
