#pragma once
// The samples chunk ('smps'): which channel file of which sample set and
// layer is loaded. Its body has no marker: one entry per channel of each
// loaded sample, the channel's path with its NUL (at most 4095 bytes before
// it), then the channel's 84-byte SKbxSampleRecord.
//
// Samples chunks travel in sample packages, so reading treats them as
// outside input: the header is checked first, the whole body is parsed into
// a new map, and only a chunk that parses replaces the caller's map.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PQM/Source/CKbxError.h"
#include "PQM/Source/Chunks/SKbxSampleRecord.h"

inline constexpr size_t c_kbxMaxSamplePathLength = 4095;

// One loaded sample as the sample sets hold it; a mono sample has no right
// path. Callers list the samples set by set, loudest layer first.
struct SKbxLoadedSample {
    uint32_t set = 0;
    uint32_t layer = 0;
    int32_t offset = 0;
    std::string leftPath;
    std::string rightPath;
};

// The chunk's entries for the samples, in chunk order. Refused with a clear
// text (and o_entries untouched) for a path that is empty, longer than 4095
// bytes or holds a NUL, a package entry name longer than 63 bytes, a set
// outside 0..5, or a chunk too large for its size word.
struct SKbxSamplesChunkEntry {
    std::string path;
    SKbxSampleRecord record;
};
CKbxError MakeSamplesChunkEntries(const std::vector<SKbxLoadedSample>& i_samples,
                                  std::vector<SKbxSamplesChunkEntry>& o_entries);

// The whole chunk: header (size, version 1, type 'smps'; the host's header
// bytes zero) and body. With no samples it is the 56-byte header.
CKbxError BuildSamplesChunk(const std::vector<SKbxLoadedSample>& i_samples, std::vector<uint8_t>& o_chunk);

// Writes the chunk into a host buffer of i_capacity bytes: the size, version
// and type words and the body; the host's other header bytes stay as they
// are. Nothing is written when the samples are refused or do not fit.
CKbxError WriteSamplesChunk(const std::vector<SKbxLoadedSample>& i_samples, void* o_chunk, size_t i_capacity);

// The map the samples' chunk would parse to (a later entry for a path
// replaces an earlier one).
CKbxError MakeSamplesChunkMap(const std::vector<SKbxLoadedSample>& i_samples, KbxSamplesChunkMap& o_map);

// Reads a samples chunk of which i_available bytes are readable into a new
// map that replaces o_map only on success. Refused: a short chunk, a size
// word below 56 or beyond the bytes given, another type or version, a path
// without its NUL in 4096 bytes, a record whose name has no NUL, or a set
// outside 0..5. A body that ends in fewer bytes than a complete entry (a cut
// or padded tail) parses the complete entries before it. With o_damage, a
// damaged body is not refused: the entries before the damage replace o_map
// and *o_damage says what was damaged ("" for a whole body); a bad header
// is refused either way.
CKbxError ParseSamplesChunk(const void* i_chunk, size_t i_available, KbxSamplesChunkMap& o_map,
                            std::string* o_damage = nullptr);
