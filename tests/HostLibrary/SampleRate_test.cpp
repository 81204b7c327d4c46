/*
 * Pins the upper edge of each sample rate class and the refusal of rates outside them. Each edge
 * belongs to the lower class: 51000 gives 1 and 51001 gives 2.
 */
#include "HostLibrary/SampleRate.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(SampleRate, ClassesAndTheirBoundaries)
{
    const struct {
        double rate;
        int32_t multiple;
    } table[] = {{44100, 1}, {48000, 1}, {51000, 1}, {51001, 2}, {88200, 2}, {96000, 2}, {102000, 2},
                 {102001, 4}, {176400, 4}, {192000, 4}, {204000, 4}};
    for (const auto& row : table) {
        EXPECT_EQ(GetSampleRateMultiple(row.rate), row.multiple) << row.rate;
        // The index is the base-two logarithm of the multiple, so multiple 4 needs index 2.
        EXPECT_EQ(1 << GetSampleRateIndex(row.rate), row.multiple) << row.rate;
    }
}

TEST(SampleRate, OtherRatesAreUnrecognized)
{
    for (const double rate : {204001.0, 384000.0, 0.0, -48000.0}) {
        try {
            GetSampleRateMultiple(rate);
            ADD_FAILURE() << rate << " accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "unrecognized sample rate");
        }
    }
}
