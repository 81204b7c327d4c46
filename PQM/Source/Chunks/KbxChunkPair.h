#pragma once
// A chunk pair as bytes: two whole chunks back to back, the second starting
// where the first one's size word says the first ends (a sample package's
// information entry: the samples chunk, then the settings chunk).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PQM/Source/CKbxError.h"
#include "PQM/Source/Chunks/SKbxChunkPair.h"

// The two chunks of i_size bytes. Both size words are checked before they
// are used: each from the 56-byte header up to the bytes left. Bytes after
// the second chunk stay with it (its readers look only at what its size word
// names). Refused with o_pair untouched.
CKbxError SplitChunkPair(const void* i_bytes, size_t i_size, SKbxChunkPair& o_pair);

// The first chunk's bytes, then the second's.
std::vector<uint8_t> JoinChunkPair(const SKbxChunkPair& i_pair);
