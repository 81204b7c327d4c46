/*
 * Checks that a samples chunk and a settings chunk can be joined into one run of bytes and parted
 * again. The border is found from the size word in the first four bytes of each chunk, so the
 * refusal cases start from a good join, overwrite one of those words and split the result. A
 * refusal must give an error text and leave the caller's pair as it was.
 */
#include "PQM/Source/Chunks/KbxChunkPair.h"

#include "PQM/Source/Chunks/KbxSamplesChunk.h"
#include "PQM/Source/Chunks/KbxSettingsChunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

SKbxChunkPair PackagePair()
{
    SKbxChunkPair pair;
    EXPECT_TRUE(BuildSamplesChunk({{1, 0, 4, "/a/tom.wav", ""}}, pair.first).IsSuccess());
    pair.second = BuildSettingsChunk({1, 1, 0, 0});
    return pair;
}

void SetWord(std::vector<uint8_t>& io_bytes, size_t i_at, uint32_t i_value)
{
    std::memcpy(io_bytes.data() + i_at, &i_value, 4);
}

} // namespace

TEST(KbxChunkPair, SplitsWhereTheFirstSizeWordSays)
{
    const SKbxChunkPair pair = PackagePair();
    const std::vector<uint8_t> bytes = JoinChunkPair(pair);
    SKbxChunkPair split;
    ASSERT_TRUE(SplitChunkPair(bytes.data(), bytes.size(), split).IsSuccess());
    EXPECT_EQ(split.first, pair.first);
    EXPECT_EQ(split.second, pair.second);

    // Two empty samples chunks are a pair too.
    std::vector<uint8_t> headers(112, 0);
    SetWord(headers, 0, 56);
    SetWord(headers, 56, 56);
    // Only the size words are set here, so the split must not depend on a type or version; 56 + 56
    // fills the 112 bytes exactly.
    ASSERT_TRUE(SplitChunkPair(headers.data(), headers.size(), split).IsSuccess());
    EXPECT_EQ(split.first.size(), 56u);
    EXPECT_EQ(split.second.size(), 56u);
}

TEST(KbxChunkPair, UntrustworthySizeWordsAreRefused)
{
    const std::vector<uint8_t> good = JoinChunkPair(PackagePair());
    const size_t second = PackagePair().first.size();
    struct SCase {
        const char* what;
        size_t at;
        uint32_t size;
    };
    // A first size of good.size() - 55 leaves the second chunk 55 bytes, one short of a header.
    const SCase cases[] = {
        {"first below the header", 0, 0},
        {"first one byte short of a header", 0, 55},
        {"first beyond the data", 0, uint32_t(good.size() + 1)},
        {"first leaving no room for the second", 0, uint32_t(good.size() - 55)},
        {"second below the header", second, 12},
        {"second beyond the data", second, uint32_t(good.size() - second + 1)},
    };
    for (const SCase& c : cases) {
        std::vector<uint8_t> bytes = good;
        SetWord(bytes, c.at, c.size);
        SKbxChunkPair pair{{7}, {8}};
        const CKbxError error = SplitChunkPair(bytes.data(), bytes.size(), pair);
        EXPECT_FALSE(error.IsSuccess()) << c.what;
        EXPECT_FALSE(error.m_text.empty()) << c.what;
        EXPECT_EQ(pair.first, std::vector<uint8_t>{7}) << c.what;
        EXPECT_EQ(pair.second, std::vector<uint8_t>{8}) << c.what;
    }
    SKbxChunkPair pair;
    // The 10-byte path makes the first chunk 56 + 11 + 84 = 151 bytes, so a limit of 100 cuts
    // inside it.
    EXPECT_FALSE(SplitChunkPair(good.data(), 100, pair).IsSuccess());
    EXPECT_FALSE(SplitChunkPair(nullptr, 0, pair).IsSuccess());
}
