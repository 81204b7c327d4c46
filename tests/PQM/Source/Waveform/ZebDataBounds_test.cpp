/*
 * Pins down two rules of the range type: equality compares both 64-bit ends, and a range whose end
 * does not lie past its start is empty.
 */
#include "PQM/Source/Waveform/ZebDataBounds.h"

#include <gtest/gtest.h>

TEST(ZebDataBounds, EqualOnlyWhenBothEndsAre)
{
    const ZebDataBounds a{0, 10};
    EXPECT_TRUE(a == (ZebDataBounds{0, 10}));
    EXPECT_FALSE(a != (ZebDataBounds{0, 10}));
    EXPECT_TRUE(a != (ZebDataBounds{0, 11}));
    EXPECT_TRUE(a != (ZebDataBounds{1, 10}));
    // The upper words take part too.
    EXPECT_TRUE((ZebDataBounds{int64_t(1) << 40, 0}) != (ZebDataBounds{0, 0}));
    // In this pair, as in the one above, the low 32 bits match, so a narrower compare would call
    // them equal.
    EXPECT_TRUE((ZebDataBounds{0, int64_t(1) << 33}) != (ZebDataBounds{0, 0}));
}

TEST(ZebDataBounds, EmptyWhenEndIsNotPastStart)
{
    EXPECT_TRUE((ZebDataBounds{}).IsEmpty());
    EXPECT_TRUE((ZebDataBounds{5, 5}).IsEmpty());
    EXPECT_TRUE((ZebDataBounds{5, -3}).IsEmpty());
    EXPECT_FALSE((ZebDataBounds{-3, 5}).IsEmpty());
}
