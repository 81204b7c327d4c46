/*
 * Compares the numeric helpers with results obtained another way: known decibel figures, a search
 * in 64-bit integers, limits for inputs outside the range, and the transfer function of a filter.
 * The tests share no state.
 */
#include "Common/QPlugIn/QPlugInMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

TEST(QPlugInMath, DecibelsAndLogarithms)
{
    EXPECT_DOUBLE_EQ(DBToGain(0.0), 1.0);
    EXPECT_NEAR(DBToGain(-6.0), 0.501187, 1e-6);
    EXPECT_DOUBLE_EQ(DBToGain(20.0), 10.0);
    EXPECT_NEAR(GainToDB(0.5), -6.0206, 1e-4);
    EXPECT_DOUBLE_EQ(GainToDB(DBToGain(-37.5)), -37.5);
    EXPECT_DOUBLE_EQ(Log2(1024.0), 10.0);
    EXPECT_DOUBLE_EQ(NormalizeClamped(5.0, 0.0, 10.0), 0.5);
    EXPECT_DOUBLE_EQ(NormalizeClamped(-3.0, 0.0, 10.0), 0.0);
    EXPECT_DOUBLE_EQ(NormalizeClamped(30.0, 0.0, 10.0), 1.0);
}

TEST(QPlugInMath, PowersOfTwoAgreeWithExactIntegers)
{
    for (int32_t n = 1; n <= 5000; ++n) {
        int32_t expectedLog = 0;
        // Finds the smallest exponent whose power reaches n. For n = 5, the powers 1, 2 and 4 are
        // too small and 8 ends the loop, giving 3 and 8; for n = 1 it does not run, giving 0 and
        // 1.
        while ((int64_t(1) << expectedLog) < n)
            ++expectedLog;
        const int32_t expectedPower = int32_t(int64_t(1) << expectedLog);
        ASSERT_EQ(CeilLog2(n), expectedLog) << n;
        ASSERT_EQ(NextPowerOfTwo(n), expectedPower) << n;
        ASSERT_EQ(RoundUpToPowerOfTwo(n), expectedPower) << n;
    }
    EXPECT_EQ(NextPowerOfTwo(8), 8);
    EXPECT_EQ(NextPowerOfTwo(11), 16);
    EXPECT_EQ(NextPowerOfTwo(71), 128);
}

TEST(QPlugInMath, OutOfRangeInputsAreDefined)
{
    // Values that a cast would leave undefined saturate instead.
    EXPECT_EQ(CeilLog2(0), INT32_MIN);
    EXPECT_EQ(NextPowerOfTwo(0), 0);
    // The next power, 2^31, does not fit in int32_t, so the result is the largest int32_t and not
    // a power of two.
    EXPECT_EQ(NextPowerOfTwo(INT32_MAX), INT32_MAX);
    EXPECT_EQ(DoubleToInt32(std::numeric_limits<double>::quiet_NaN()), INT32_MIN);
    EXPECT_EQ(DoubleToInt32(std::numeric_limits<double>::quiet_NaN(), 7), 7);
    EXPECT_EQ(DoubleToInt32(1e300), INT32_MAX);
    EXPECT_EQ(DoubleToInt32(-1e300), INT32_MIN);
    EXPECT_EQ(DoubleToInt32(-2.9), -2);
    // Just inside the range the fraction is cut off as usual; saturating here would give
    // 2147483647.
    EXPECT_EQ(DoubleToInt32(2147483646.9), 2147483646);
}

TEST(QPlugInMath, OnePoleCoefficientMatchesTheFilterItDescribes)
{
    // A one-pole low-pass y += c (x - y) has |H| = 1/sqrt(2) at its corner
    // when c comes from this formula; check against the transfer function.
    const double rate = 44100.0;
    const double corner = 1000.0;
    const double c = DspOnePoleCoefficient(corner, rate);
    const double w = 2.0 * std::numbers::pi * corner / rate;
    // H(z) = c / (1 - (1 - c) z^-1)
    const double re = 1.0 - (1.0 - c) * std::cos(w);
    // re and im are the parts of the denominator at z = e^(jw), so |H| is c divided by their
    // length.
    const double im = (1.0 - c) * std::sin(w);
    EXPECT_NEAR(c / std::sqrt(re * re + im * im), 1.0 / std::sqrt(2.0), 1e-9);
}
