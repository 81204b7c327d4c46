#include "Common/QPlugIn/CCycleCount.h"

#include <gtest/gtest.h>

TEST(CCycleCount, GetCyclesUsesMarksAndPerInstanceUnits)
{
    CCycleCount count(100, 350, 400);
    // The groups start as counts 0, 0 and costs 1, 4.
    EXPECT_EQ(count.GetInstanceCost(0), 1);
    EXPECT_EQ(count.GetInstanceCost(1), 4);
    EXPECT_EQ(count.GetSharedCost(1), 4);
    EXPECT_EQ(count.GetCycles(), 250);

    count.SetInstanceUnits(0, 3, 1);
    count.SetInstanceUnits(1, 2, 4);
    EXPECT_EQ(count.GetCycles(), 250 + 3 * 1 + 2 * 4);
    // The shared group does not count per instance.
    count.SetSharedUnits(0, 1000, 7);
    EXPECT_EQ(count.GetCycles(), 261);
}

TEST(CCycleCount, LargeFiguresSaturate)
{
    CCycleCount count(INT32_MIN, INT32_MAX, 0);
    EXPECT_EQ(count.GetCycles(), INT32_MAX);
}
