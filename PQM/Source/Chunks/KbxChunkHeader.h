#pragma once
// The header words of the drum tool's own chunks: the size (header plus
// body, first word), the version (second word) and the type (sixth word),
// all in this processor's byte order. The other header bytes belong to the
// host and its library and are left as they are.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PQM/Source/CKbxError.h"

inline constexpr size_t c_kbxChunkHeaderSize = 56;
inline constexpr uint32_t c_kbxChunkVersion = 1;
inline constexpr uint32_t c_kbxSettingsChunkType = 0x7363746Cu;  // 'sctl'
inline constexpr uint32_t c_kbxSamplesChunkType = 0x736D7073u;   // 'smps'

// A header word at a byte offset.
uint32_t KbxChunkWord(const void* i_chunk, size_t i_offset);

// Writes size, version 1 and the type into a chunk's header.
void WriteKbxChunkHeader(void* io_chunk, uint32_t i_type, uint32_t i_size);

// Checks a chunk handed in with i_available readable bytes before any of it
// is used: at least the header, a size word from 56 up to i_available, the
// expected type and version 1. On success *o_size is the size word.
CKbxError CheckKbxChunkHeader(const void* i_chunk, size_t i_available, uint32_t i_type, size_t* o_size);
