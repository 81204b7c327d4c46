#include "Common/DSP/DspFixedPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLsb = 1.0 / 8388608.0;

TEST(DspFixedPoint, Quantize24TruncatesTowardZero)
{
    EXPECT_EQ(DspQuantize24(-1.0000001), -1.0);
    EXPECT_EQ(DspQuantize24(0.5), 0.5);
    EXPECT_EQ(DspQuantize24(kLsb * 0.999), 0.0);
    EXPECT_EQ(DspQuantize24(-kLsb * 0.999), 0.0);
    EXPECT_EQ(DspQuantize24(3.7 * kLsb), 3.0 * kLsb);
    EXPECT_EQ(DspQuantize24(-3.7 * kLsb), -3.0 * kLsb);
    // Far outside a word it stays exact arithmetic rather than wrapping.
    EXPECT_EQ(DspQuantize24(1000.25), 1000.25);
}

struct WordCase {
    double x;
    int32_t toFixed;
    int32_t toNegFixed;
};

TEST(DspFixedPoint, WordConversionsClipBothEnds)
{
    const WordCase cases[] = {
        {0.0, 0, 0},
        {0.5, 4194304, -4194304},
        {-0.5, -4194304, 4194304},
        {1.0, 0x7FFFFF, -8388608},
        {1.5, 0x7FFFFF, -8388608},
        {-1.0, -8388608, 0x7FFFFF},
        {-1.5, -8388608, 0x7FFFFF},
        {-1000.0, -8388608, 0x7FFFFF},
        {-1e300, -8388608, 0x7FFFFF},
        {1e300, 0x7FFFFF, -8388608},
        {kInf, 0x7FFFFF, -8388608},
        {-kInf, -8388608, 0x7FFFFF},
        {kNaN, 0, 0},
        {2.9 * kLsb, 2, -2},
        {-2.9 * kLsb, -2, 2},
        {1.0 - 0.5 * kLsb, 0x7FFFFF, -8388607},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DspToFixed24(c.x), c.toFixed) << "x = " << c.x;
        EXPECT_EQ(DspToNegFixed24(c.x), c.toNegFixed) << "x = " << c.x;
    }
}

TEST(DspFixedPoint, FixedSqrtIsTheRootToTheLastBit)
{
    EXPECT_EQ(DspFixedSqrt(0.25), 0.5);
    constexpr double kStep = 1.0 / 16777216.0;  // 2^-24
    for (int i = 1; i < 1000; ++i) {
        const double x = double(i) / 1000.0;
        const double r = DspFixedSqrt(x);
        EXPECT_LE(std::abs(r - std::sqrt(x)), kStep) << "x = " << x;
        EXPECT_EQ(std::fmod(r / kStep, 1.0), 0.0);  // a whole number of steps
    }
    // The search range is 2^-24 .. 1 - 2^-24; outside inputs stay in it.
    EXPECT_EQ(DspFixedSqrt(0.0), kStep);
    EXPECT_EQ(DspFixedSqrt(-4.0), kStep);
    EXPECT_EQ(DspFixedSqrt(kNaN), kStep);
    EXPECT_EQ(DspFixedSqrt(1.0), 1.0 - kStep);
    EXPECT_EQ(DspFixedSqrt(1e30), 1.0 - kStep);
}

// The 24-bit square root as the card's coefficient code finds it: 23 halving
// steps from 0.5 comparing 2 r^2 with 2 trunc(x 2^48), r in steps of 2^-24.
int64_t HalvingSearchRoot(int64_t i_t)
{
    int64_t r = int64_t(1) << 23;
    int64_t step = int64_t(1) << 23;
    for (int i = 0; i < 23; ++i) {
        step /= 2;
        const int64_t d = 2 * r * r - 2 * i_t;
        if (d > 0)
            r -= step;
        else if (d < 0)
            r += step;
    }
    return r;
}

// Every comparison of the search is of a whole square with t, so the search
// answers alike for all t strictly between two neighbouring squares. The
// squares and the first whole number past each, for every root from 0 to
// 2^24, therefore cover every answer it can give: the root must match it on
// all of them.
TEST(DspFixedPoint, FixedSqrtMatchesTheHalvingSearchOnEveryInterval)
{
    constexpr double kStep = 1.0 / 16777216.0;  // 2^-24
    int64_t mismatches = 0;
    for (int64_t s = 0; s <= (int64_t(1) << 24); ++s)
        for (const int64_t t : {s * s, s * s + 1}) {
            if (t > (int64_t(1) << 48))
                continue;
            const double x = std::ldexp(double(t), -48);  // exact: trunc(x 2^48) == t
            if (DspFixedSqrt(x) != double(HalvingSearchRoot(t)) * kStep && ++mismatches < 10)
                ADD_FAILURE() << "t = " << t;
        }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
