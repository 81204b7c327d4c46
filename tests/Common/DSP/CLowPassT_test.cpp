/*
 * Checks a one-pole low-pass, y = p * y + (1 - p) * x, which is given 1 - p and stores p.
 */
#include "Common/DSP/CLowPassT.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CLowPassT, StepResponseFollowsTheOnePoleLaw)
{
    CLowPassT<double> filter;
    filter.SetCoefficient(0.125);
    EXPECT_DOUBLE_EQ(filter.m_p, 0.875);
    // y[n] = 1 - p^(n+1) for a unit step from rest.
    for (int n = 0; n < 200; ++n)
        EXPECT_NEAR(filter.Process(1.0), 1.0 - std::pow(0.875, n + 1), 1e-12) << n;
    filter.Reset();
    EXPECT_EQ(filter.m_y, 0.0);
    // 0.125 * 2.0 is 0.25 only if Reset cleared the old output.
    EXPECT_DOUBLE_EQ(filter.Process(2.0), 0.25);
}

}  // namespace
