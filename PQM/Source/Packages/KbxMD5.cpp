/*
 * Computes an MD5 digest in one pass with nettle and spells it as hexadecimal text for naming
 * package entries.
 */
#include "PQM/Source/Packages/KbxMD5.h"

#include <nettle/md5.h>

#include <cstdio>

std::array<uint8_t, 16> KbxMD5(const void* i_data, size_t i_length)
{
    static_assert(MD5_DIGEST_SIZE == 16);
    md5_ctx context;
    md5_init(&context);
    if (i_length > 0)
        md5_update(&context, i_length, static_cast<const uint8_t*>(i_data));
    std::array<uint8_t, 16> digest{};
    md5_digest(&context, digest.size(), digest.data());
    return digest;
}

std::string KbxMD5Hex(const void* i_data, size_t i_length)
{
    const std::array<uint8_t, 16> digest = KbxMD5(i_data, i_length);
    char text[33];
    // Each call writes two digits and a terminator, which the next call overwrites; byte 10
    // becomes "0a".
    for (size_t i = 0; i < digest.size(); ++i)
        std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return std::string(text, 32);
}
