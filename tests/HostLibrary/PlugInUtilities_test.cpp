/*
 * Checks the helpers for names, decibels and control values, mostly at their limits. Names are
 * fitted through a guarded buffer that exposes writes past the end. Control values map a range
 * onto the full signed 32-bit span and are also converted back.
 */
#include "HostLibrary/PlugInUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {
// Returns the fitted name as a string. The length must stay at or below 62, because the guard byte
// at length + 1 has to lie inside the 64-byte buffer.
std::string Fit(const char* i_name, int32_t i_length)
{
    char buffer[64];
    std::memset(buffer, '#', sizeof(buffer));
    GetNameOfLength(i_name, buffer, i_length);
    // Nothing is written past length + 1 bytes.
    EXPECT_EQ(buffer[i_length + 1], '#');
    return buffer;
}
} // namespace

TEST(PlugInUtilities, GetNameOfLengthPicksTheFirstAlternativeThatFits)
{
    EXPECT_EQ(Fit("Bass\nBas", 3), "Bas");
    EXPECT_EQ(Fit("Bass\nBas", 31), "Bass");
    EXPECT_EQ(Fit("Compress,Comp,Com", 5), "Comp");
    // Not even the three-letter alternative fits in 2, so the name is cut.
    EXPECT_EQ(Fit("Compress,Comp,Com", 2), "Co");
    EXPECT_EQ(Fit("Gain Reduction\nGR", 4), "GR");
    // A comma takes over from line feeds as the separator.
    EXPECT_EQ(Fit("A\nB,C", 3), "A\nB");
    EXPECT_EQ(Fit("Output", 3), "Out");
    EXPECT_EQ(Fit("Output", 0), "");
    EXPECT_EQ(Fit("", 5), "");
    EXPECT_EQ(Fit(nullptr, 5), "");
    char untouched = 'x';
    // A negative length writes nothing, not even the terminator.
    GetNameOfLength("Name", &untouched, -1);
    EXPECT_EQ(untouched, 'x');
}

TEST(PlugInUtilities, DecibelHelpers)
{
    EXPECT_DOUBLE_EQ(PI_DBToGain(0.0), 1.0);
    EXPECT_NEAR(PI_DBToGain(-20.0), 0.1, 1e-15);
    EXPECT_NEAR(PI_GainToDB(0.5), 20.0 * std::log10(0.5), 1e-12);
    EXPECT_DOUBLE_EQ(PI_GainToDB(0.0), -144.0);
    // 1e-12 would be -240 dB by the formula, so it is held at the -144 floor, which also covers
    // zero and negative gains that have no logarithm.
    EXPECT_DOUBLE_EQ(PI_GainToDB(1e-12), -144.0);
    EXPECT_DOUBLE_EQ(PI_GainToDB(-1.0), -144.0);
}

TEST(PlugInUtilities, ControlLongConversions)
{
    EXPECT_EQ(DiscreteToControlLong(0, 0, 3), INT32_MIN);
    EXPECT_EQ(DiscreteToControlLong(3, 0, 3), INT32_MAX);
    EXPECT_EQ(DiscreteToControlLong(9, 0, 3), INT32_MAX);
    // One third of the span 4294967295 is 1431655765, and added to -2147483648 that gives
    // -715827883.
    EXPECT_EQ(DiscreteToControlLong(1, 0, 3), -715827883);
    // A range with a single value has no width to divide by, and answers the minimum.
    EXPECT_EQ(DiscreteToControlLong(1, 1, 1), INT32_MIN);
    for (int32_t n : {2, 3, 10, 128}) {
        for (int32_t i = 0; i < n; ++i)
            ASSERT_EQ(ControlLongToDiscrete(DiscreteToControlLong(i, 0, n - 1), 0, n - 1), i) << i << "/" << n;
    }
    EXPECT_EQ(ContinuousToControlLong(0.0, 0.0, 1.0), INT32_MIN);
    EXPECT_EQ(ContinuousToControlLong(1.0, 0.0, 1.0), INT32_MAX);
    EXPECT_EQ(ContinuousToControlLong(2.0, 0.0, 1.0), INT32_MAX);
    EXPECT_EQ(ContinuousToControlLong(std::nan(""), 0.0, 1.0), INT32_MIN);
    EXPECT_NEAR(ControlLongToContinuous(ContinuousToControlLong(0.3, 0.005, 2.0), 0.005, 2.0), 0.3, 1e-9);
}
