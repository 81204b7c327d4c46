/*
 * Reads, writes and checks the size, version and type words at bytes 0, 4 and 20 of a chunk
 * header. The read and write helpers test nothing, so their caller must already know that the
 * bytes are there. CheckKbxChunkHeader establishes that for a chunk handed in, and its refusals
 * name the chunk by the expected type.
 */
#include "PQM/Source/Chunks/KbxChunkHeader.h"

#include <cstring>

#include "HostABI/FourCC.h"

namespace {
constexpr size_t c_versionOffset = 4;
constexpr size_t c_typeOffset = 20;

std::string Quoted(uint32_t i_code) { return "'" + zovud::FourCCToPrintable(i_code) + "'"; }

void SetKbxChunkWord(void* io_chunk, size_t i_offset, uint32_t i_value)
{
    std::memcpy(static_cast<uint8_t*>(io_chunk) + i_offset, &i_value, sizeof i_value);
}
} // namespace

uint32_t KbxChunkWord(const void* i_chunk, size_t i_offset)
{
    // Copied through memcpy, so the chunk may start at any address, as the second chunk of a pair
    // can.
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t*>(i_chunk) + i_offset, sizeof word);
    return word;
}

void WriteKbxChunkHeader(void* io_chunk, uint32_t i_type, uint32_t i_size)
{
    SetKbxChunkWord(io_chunk, 0, i_size);
    SetKbxChunkWord(io_chunk, c_versionOffset, c_kbxChunkVersion);
    SetKbxChunkWord(io_chunk, c_typeOffset, i_type);
}

CKbxError CheckKbxChunkHeader(const void* i_chunk, size_t i_available, uint32_t i_type, size_t* o_size)
{
    const std::string chunk = "The " + Quoted(i_type) + " chunk";
    // Comes first because the words read below reach up to byte 24.
    if (!i_chunk || i_available < c_kbxChunkHeaderSize)
        return CKbxError::Failure(chunk + " is shorter than its 56-byte header.");
    const uint32_t size = KbxChunkWord(i_chunk, 0);
    // A size of 56, a chunk without a body, passes and 55 does not, so callers can subtract the
    // header size without wrapping.
    if (size < c_kbxChunkHeaderSize)
        return CKbxError::Failure(chunk + " gives its size as " + std::to_string(size) +
                                  " bytes, less than its 56-byte header.");
    if (size > i_available)
        return CKbxError::Failure(chunk + " says it holds " + std::to_string(size) + " bytes, but only " +
                                  std::to_string(i_available) + " are there.");
    if (const uint32_t type = KbxChunkWord(i_chunk, c_typeOffset); type != i_type)
        return CKbxError::Failure(chunk + " is labelled " + Quoted(type) + ".");
    if (const uint32_t version = KbxChunkWord(i_chunk, c_versionOffset); version != c_kbxChunkVersion)
        return CKbxError::Failure(chunk + " has the unknown version " + std::to_string(version) + ".");
    if (o_size)
        *o_size = size;
    return CKbxError();
}
