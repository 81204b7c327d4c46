#pragma once
// The MD5 message digest (RFC 1321). Package entry names are derived from it,
// so its output must match the standard digest byte for byte; the digest
// itself is nettle's.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

std::array<uint8_t, 16> KbxMD5(const void* i_data, size_t i_length);
// The digest as 32 lowercase hexadecimal digits, byte 0 first.
std::string KbxMD5Hex(const void* i_data, size_t i_length);
