#include "Common/DSP/DspCacheLineVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

bool OnCacheLine(const void* i_p) { return reinterpret_cast<std::uintptr_t>(i_p) % c_dspCacheLine == 0; }

// Sizes on either side of the allocator's switch to whole pages (128 KB),
// where a plain allocation lands 16 bytes in; growing and copying keep the
// alignment, and the values.
TEST(DspCacheLineVector, StorageStartsOnACacheLineAtEverySizeAndAfterGrowing)
{
    std::vector<TDspCacheLineVector<double>> held;
    for (const size_t count : {size_t(1), size_t(3), size_t(33), size_t(16416), size_t(16417), size_t(100000)}) {
        held.emplace_back(count, 0.5);
        EXPECT_TRUE(OnCacheLine(held.back().data())) << count;
    }
    TDspCacheLineVector<double> grown;
    for (int32_t i = 0; i < 5000; ++i) {
        grown.push_back(double(i));
        ASSERT_TRUE(OnCacheLine(grown.data())) << i;
    }
    const TDspCacheLineVector<double> copy = grown;
    EXPECT_TRUE(OnCacheLine(copy.data()));
    EXPECT_EQ(copy, grown);
    EXPECT_EQ(copy[4999], 4999.0);
}

}  // namespace
