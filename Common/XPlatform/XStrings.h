#pragma once
// Small string helpers.
#include <cstddef>
#include <string>
#include <vector>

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
