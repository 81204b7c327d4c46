// Zeroed blocks: every byte zero from the first read, small or large (a
// large block is offered large pages, which must change nothing visible),
// and a size that overflows refused rather than wrapped round.
#include "Platform/ZeroedBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace {

TEST(ZeroedBlocks, SmallAndLargeBlocksReadZeroAndHoldWhatIsWritten)
{
    // 1 byte, a page, and 24 MB (past the large-page advice, not a whole
    // number of large pages).
    for (const size_t bytes : {size_t(1), size_t(4096), size_t(24) << 20 | 12345}) {
        auto* block = static_cast<unsigned char*>(NewZeroedBlock(bytes, 1));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(uintptr_t(block) % alignof(std::max_align_t), 0u);
        size_t nonZero = 0;
        for (size_t i = 0; i < bytes; ++i)
            nonZero += block[i] != 0;
        EXPECT_EQ(nonZero, 0u) << bytes;
        std::memset(block, 0xa5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xa5);
        DisposeZeroedBlock(block);
    }
}

TEST(ZeroedBlocks, ZeroCountStillGivesABlockAndOverflowIsRefused)
{
    void* empty = NewZeroedBlock(0, sizeof(float));
    EXPECT_NE(empty, nullptr);
    DisposeZeroedBlock(empty);
    DisposeZeroedBlock(nullptr);
    const size_t huge = std::numeric_limits<size_t>::max() / 2 + 1;
    EXPECT_THROW(NewZeroedBlock(huge, sizeof(float)), std::bad_alloc);
}

}  // namespace
