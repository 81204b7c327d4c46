#pragma once
// Which loaded sample a channel file belongs to, as the samples chunk stores
// it: 84 bytes after the channel's path, the first five words big-endian,
// then the channel's entry name in a sample package, NUL-terminated in a
// zeroed 64-byte field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

struct SKbxSampleRecord {
    static constexpr size_t c_size = 84;
    static constexpr size_t c_nameSize = 64;
    static constexpr size_t c_maxNameLength = c_nameSize - 1;
    static constexpr uint32_t c_setCount = 6;

    uint32_t first = 1;     // written as 1; only compared
    float second = 1.0f;    // written as 1.0; only compared
    int32_t offset = 0;     // the sample's hit offset in frames
    uint32_t set = 0;       // sample set, 0 .. 5
    uint32_t layer = 0;     // layer position in the set, 0 = loudest
    std::string name;       // at most 63 bytes, no NUL

    // Field by field; the second word by float equality.
    bool operator==(const SKbxSampleRecord& i_other) const;
};

// The samples-chunk map: channel path (compared byte by byte) to its record.
using KbxSamplesChunkMap = std::map<std::string, SKbxSampleRecord>;

// The record read from its 84 stored bytes; null bytes give the default
// record. A name field without its NUL yields the first 63 bytes (callers
// that must refuse it check NameFieldTerminated first).
SKbxSampleRecord ReadSampleRecord(const uint8_t* i_bytes);
// Whether the stored record's name field holds its NUL.
bool NameFieldTerminated(const uint8_t* i_bytes);
// The 84 stored bytes; false (and nothing written) when the name does not
// fit or holds a NUL.
bool WriteSampleRecord(const SKbxSampleRecord& i_record, uint8_t* o_bytes);
