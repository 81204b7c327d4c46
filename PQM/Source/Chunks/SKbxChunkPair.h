#pragma once
// Two saved-state chunks that travel together (the samples chunk, then the
// settings chunk), each whole: header and body, its first word its size.
#include <cstdint>
#include <vector>

struct SKbxChunkPair {
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
};
