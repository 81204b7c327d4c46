/*
 * Packs a control token into its fixed 42-byte record and reads it back. Both directions go byte
 * by byte through the same two word helpers, so the layout depends neither on the machine's byte
 * order nor on alignment; the value at offset 38 is not on a word boundary.
 */
#include "HostLibrary/CControlToken.h"

#include <cstring>

namespace {
void PutWord(uint8_t* o_at, uint32_t i_word)
{
    for (int i = 0; i < 4; ++i)
        o_at[i] = uint8_t(i_word >> (8 * i));
}
uint32_t GetWord(const uint8_t* i_at)
{
    // Each byte is widened to unsigned before shifting, since a top byte of 0x80 or more would not
    // fit a signed int.
    return uint32_t(i_at[0]) | (uint32_t(i_at[1]) << 8) | (uint32_t(i_at[2]) << 16) | (uint32_t(i_at[3]) << 24);
}
} // namespace

SControlToken::Bytes SControlToken::Encode() const
{
    Bytes bytes{};
    PutWord(&bytes[0], controlID);
    PutWord(&bytes[4], kind);
    PutWord(&bytes[8], selector);
    PutWord(&bytes[12], c_maker);
    PutWord(&bytes[16], c_control);
    PutWord(&bytes[20], controlID);
    bytes[36] = uint8_t(c_size);
    bytes[37] = 0;
    PutWord(&bytes[38], uint32_t(value));
    return bytes;
}

std::optional<SControlToken> SControlToken::Decode(const void* i_record, int32_t i_length)
{
    // Longer records pass, and only the first 42 bytes are read.
    if (!i_record || i_length < c_size)
        return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(i_record);
    // Kind and selector are not checked here, so callers must test them.
    if ((bytes[36] | (bytes[37] << 8)) != c_size || GetWord(bytes + 12) != c_maker ||
        GetWord(bytes + 16) != c_control || GetWord(bytes) != GetWord(bytes + 20))
        return std::nullopt;
    SControlToken token;
    token.controlID = GetWord(bytes);
    token.kind = GetWord(bytes + 4);
    token.selector = GetWord(bytes + 8);
    token.value = int32_t(GetWord(bytes + 38));
    return token;
}
