// The card-word decoder the product tests lean on: a word must carry
// exactly the values that truncation toward zero maps to it, under every
// scaling and sign, and no others.
#include "tests/Support/CardWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace testsupport;

TEST(CardWords, AWordCarriesExactlyTheValuesItsWriterTruncatesToIt)
{
    const WordFormat formats[] = {c_fraction24, c_fraction24.Scaled(0.5), c_fraction24.Scaled(0.125).Negated(),
                                  c_fraction24.Scaled(1.0 / 64.0), c_long48.Scaled(8.0)};
    std::mt19937 random(41);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const WordFormat& format : formats) {
        SCOPED_TRACE(testing::Message() << "scale " << format.scale << (format.negated ? " negated" : "")
                                        << ", " << format.fractionBits << " fraction bits");
        for (int i = 0; i < 2000; ++i) {
            // Values across the whole range the format can hold.
            const double value = unit(random) / format.scale;
            const double sign = format.negated ? -1.0 : 1.0;
            const int64_t word = int64_t(std::trunc(std::ldexp(value * format.scale * sign, format.fractionBits)));
            ASSERT_TRUE(Carries(word, format, value));
            EXPECT_NEAR(Decode(word, format), value, format.Step());
            // The neighbours do not, except that 0 reaches a step either
            // side; values within the double's resolution of a step's edge
            // (up to a tenth of a step for 48-bit items) count either way.
            const double position = std::fabs(std::ldexp(value * format.scale, format.fractionBits));
            const double fraction = position - std::floor(position);
            if (fraction < 0.1 || fraction > 0.9)
                continue;
            for (const int64_t other : {word - 1, word + 1}) {
                const bool zeroReaches = other == 0 && std::fabs(Decode(word, format)) < 1.5 * format.Step();
                if (!zeroReaches) {
                    EXPECT_FALSE(Carries(other, format, value)) << value << " as " << other;
                }
            }
        }
    }
}

TEST(CardWords, StepEdgesRangeAndClipping)
{
    const struct {
        int64_t word;
        WordFormat format;
        double valueInSteps;  // the value, in steps of the word's raw units
        bool carried;
    } cases[] = {
        // Each step is closed at its end away from zero and open at the
        // other (up to a unit in the last place).
        {5, c_fraction24, 5.0, true},      {5, c_fraction24, 5.999, true},  {5, c_fraction24, 6.001, false},
        {5, c_fraction24, 4.999, false},   {-5, c_fraction24, -5.0, true},  {-5, c_fraction24, -5.999, true},
        {-5, c_fraction24, -6.001, false}, {-5, c_fraction24, -4.999, false},
        {0, c_fraction24, 0.999, true},    {0, c_fraction24, -0.999, true},
        {0, c_fraction24, 1.001, false},   {0, c_fraction24, -1.001, false},
        // A clipping writer's end words hold full scale, not beyond.
        {8388607, c_fraction24, 8388608.01, false},
        {8388607, c_fraction24.Clipped(), 8388608.0, true},
        {8388607, c_fraction24.Clipped(), 8388608.5, false},
        {-8388608, c_fraction24.Clipped(), -8388609.0, true},
        // Outside the 24-bit range no value is carried.
        {8388608, c_fraction24, 8388608.0, false},
        {-8388609, c_fraction24, -8388609.0, false},
    };
    for (const auto& c : cases) {
        const double value = std::ldexp(c.valueInSteps, -c.format.fractionBits);
        EXPECT_EQ(bool(Carries(c.word, c.format, value)), c.carried)
            << "word " << c.word << ", value " << c.valueInSteps << " steps" << (c.format.clips ? ", clipping" : "");
    }
    // Slack widens the step by the caller's amount, in the value's units.
    EXPECT_TRUE(Carries(5, c_fraction24, std::ldexp(6.2, -23), std::ldexp(0.25, -23)));
    EXPECT_FALSE(Carries(5, c_fraction24, std::ldexp(6.3, -23), std::ldexp(0.25, -23)));
}

TEST(CardWords, PackedEntriesComeApartIntoTheirTwoWords)
{
    const struct {
        int64_t upper, lower;
    } cases[] = {{67108, -838860}, {67108, 8388607}, {0, -8388608}, {1, -1}, {0x7FFFFFFFFF, 0}, {3, 1}};
    for (const auto& c : cases) {
        // Built the way a writer packs them: the upper word shifted above a
        // 24-bit two's-complement lower word.
        const int64_t entry = int64_t((uint64_t(c.upper) << 24) | (uint64_t(c.lower) & 0xFFFFFF));
        const PackedEntry unpacked = Unpack(entry);
        EXPECT_EQ(unpacked.upper, c.upper) << std::hex << entry;
        EXPECT_EQ(unpacked.lower, c.lower) << std::hex << entry;
    }
}
