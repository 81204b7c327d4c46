/*
 * Checks the conversions between a control's value, its position on the full int32 scale and its
 * displayed text. The mapping tests pin both ends of the scale, clamping and round trips for
 * stepped, linear and logarithmic ranges. The text tests format and parse numbers against a
 * half-open range of SI prefix rows, and the row a range starts at decides which prefixes may
 * appear. The last test joins the two text directions, parsing what the formatter wrote.
 */
#include "Common/Controls/ControlConversions.h"

#include "HostLibrary/CDAEError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
const SIPrefixEntry* Row(int32_t i_row)
{
    return &SIPrefixTable[i_row];
}
const SIPrefixEntry* const c_unitFirst = Row(c_siRowUnit);
const SIPrefixEntry* const c_milliFirst = Row(c_siRowMilli);
// One past the E row, since the conversions take their rows as a half-open range.
const SIPrefixEntry* const c_end = Row(c_siRowExa) + 1;

// Turns a refusal into its error code; 0 means the text was accepted. An exception of another type
// passes through and fails the calling test.
int32_t RejectionCode(const std::string& i_text, const std::string& i_unit, const SIPrefixEntry* i_first,
                      const std::string& i_defaultWord = "")
{
    try {
        TextToValue(i_text, i_unit, i_first, c_end, i_defaultWord);
    } catch (const CDAEError& error) {
        return error.Code();
    }
    return 0;
}
} // namespace

TEST(ControlConversions, PrefixTableIsAscendingAroundTheEmptyPrefix)
{
    EXPECT_STREQ(SIPrefixTable[c_siRowUnit].m_prefix, "");
    EXPECT_STREQ(SIPrefixTable[c_siRowMilli].m_prefix, "m");
    EXPECT_STREQ(SIPrefixTable[c_siRowExa].m_prefix, "E");
    // Neighbouring rows differ by a factor of 1000, so the row just below the unit must scale by
    // 0.001 and the one just above by 1000.
    for (int32_t i = 0; i < c_siPrefixCount; ++i)
        EXPECT_DOUBLE_EQ(SIPrefixTable[i].m_scale, std::pow(10.0, 3.0 * (i - c_siRowUnit))) << i;
}

TEST(ControlConversions, DiscreteMappings)
{
    EXPECT_EQ(NormalizedToDiscrete(INT32_MIN, 0, 3), 0);
    EXPECT_EQ(NormalizedToDiscrete(INT32_MAX, 0, 3), 3);
    // The int32 scale has no exact middle: 0 lies 2147483648 of 4294967295 steps up, a hair over
    // half. Times 3 that is just above 1.5, which rounds to 2.
    EXPECT_EQ(NormalizedToDiscrete(0, 0, 3), 2);
    EXPECT_EQ(DiscreteToNormalized(0, 0, 3), INT32_MIN);
    EXPECT_EQ(DiscreteToNormalized(3, 0, 3), INT32_MAX);
    EXPECT_EQ(DiscreteToNormalized(5, 0, 3), INT32_MAX);
    EXPECT_EQ(DiscreteToNormalized(-5, 0, 3), INT32_MIN);
    // One third of 4294967295 is 1431655765, and adding INT32_MIN gives -715827883.
    EXPECT_EQ(DiscreteToNormalized(1, 0, 3), -715827883);
    // Equal bounds give the bottom of the range, without a NaN conversion.
    EXPECT_EQ(DiscreteToNormalized(4, 4, 4), INT32_MIN);
    // Every step survives the round trip.
    for (int32_t max : {1, 2, 7, 100, 1000}) {
        // ASSERT rather than EXPECT, so that a broken mapping stops at its first bad step instead
        // of reporting up to a thousand.
        for (int32_t v = 0; v <= max; ++v)
            ASSERT_EQ(NormalizedToDiscrete(DiscreteToNormalized(v, 0, max), 0, max), v) << v << " of " << max;
    }
    EXPECT_EQ(NormalizedToDiscrete(DiscreteToNormalized(-3, -5, 5), -5, 5), -3);
}

TEST(ControlConversions, LinearMappings)
{
    EXPECT_EQ(LinearToNormalized(-20.0, -20.0, 20.0), INT32_MIN);
    EXPECT_EQ(LinearToNormalized(20.0, -20.0, 20.0), INT32_MAX);
    // The exact middle would be -0.5 on the integer scale; 0 is the neighbour expected here.
    EXPECT_EQ(LinearToNormalized(0.0, -20.0, 20.0), 0);
    EXPECT_EQ(LinearToNormalized(99.0, -20.0, 20.0), INT32_MAX);
    EXPECT_DOUBLE_EQ(NormalizedToLinear(INT32_MIN, -20.0, 20.0), -20.0);
    EXPECT_DOUBLE_EQ(NormalizedToLinear(INT32_MAX, -20.0, 20.0), 20.0);
    // Position 0 is half a step above the true middle, about 5e-9 in a range of 40, hence a
    // tolerance instead of equality.
    EXPECT_NEAR(NormalizedToLinear(0, -20.0, 20.0), 0.0, 1e-8);
    // Reversed bounds clamp into [max, min].
    EXPECT_EQ(LinearToNormalized(25.0, 20.0, 10.0), INT32_MIN);
    EXPECT_EQ(LinearToNormalized(10.0, 20.0, 10.0), INT32_MAX);
    // Equal bounds and a NaN value give the bottom of the range.
    EXPECT_EQ(LinearToNormalized(5.0, 5.0, 5.0), INT32_MIN);
    EXPECT_EQ(LinearToNormalized(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0), INT32_MIN);
    // The round trip is exact to one part in 2^32 of the range.
    for (double x = 0.0; x <= 1.0; x += 0.0625)
        EXPECT_NEAR(NormalizedToLinear(LinearToNormalized(x, 0.0, 1.0), 0.0, 1.0), x, 1.0 / 4294967295.0);
}

TEST(ControlConversions, LogMappings)
{
    EXPECT_EQ(LogToNormalized(20.0, 20.0, 20000.0), INT32_MIN);
    EXPECT_EQ(LogToNormalized(20000.0, 20.0, 20000.0), INT32_MAX);
    EXPECT_DOUBLE_EQ(NormalizedToLog(INT32_MAX, 20.0, 20000.0), 20000.0);
    EXPECT_DOUBLE_EQ(NormalizedToLog(INT32_MIN, 20.0, 20000.0), 20.0);
    // The middle of a log taper is the geometric mean of its ends.
    EXPECT_NEAR(NormalizedToLog(0, 20.0, 20000.0), std::sqrt(20.0 * 20000.0), 1e-5);
    EXPECT_NEAR(LogToNormalized(std::sqrt(20.0 * 20000.0), 20.0, 20000.0), 0, 2);
    // A minimum of 0 has its logarithm taken as 0 and still maps.
    EXPECT_EQ(LogToNormalized(1.0, 0.0, 10.0), INT32_MIN);
    // With the minimum's logarithm taken as 0, the taper effectively runs from 1 to 10, which is
    // why 1.0 above sits at the bottom.
    EXPECT_EQ(LogToNormalized(10.0, 0.0, 10.0), INT32_MAX);
}

TEST(ControlConversions, ValueToTextExamples)
{
    struct Case {
        double value;
        int32_t precision;
        const char* unit;
        uint32_t width;
        const SIPrefixEntry* first;
        bool blank;
        const char* expected;
    };
    // As the width shrinks, the blank goes first, then the unit, then decimals: "12.35 kHz" needs
    // 9 characters, 8 lose the blank, 6 the unit and 4 the decimals. A number that still does not
    // fit becomes "*". A value that rounds to zero loses its minus sign, exactly 1000 keeps the
    // smaller prefix, and 0.3 s stays unscaled when the range starts above milli.
    const Case cases[] = {
        {12345.678, 2, "Hz", 6, c_unitFirst, true, "12.35k"},
        {12345.678, 2, "Hz", 8, c_unitFirst, true, "12.35kHz"},
        {12345.678, 2, "Hz", 9, c_unitFirst, true, "12.35 kHz"},
        {12345.678, 2, "Hz", 4, c_unitFirst, true, "12k"},
        {123456.0, 1, "dB", 2, c_unitFirst, true, "*k"},
        {123456.0, 1, "dB", 5, c_unitFirst, true, "123k"},
        {1.0e30, 1, "dB", 6, c_unitFirst, true, "* EdB"},
        {-0.004, 2, "", 31, nullptr, false, "0.00"},
        {-0.01, 2, "", 31, nullptr, false, "-0.01"},
        {0.0, 2, "s", 31, c_milliFirst, true, "0.00 s"},
        {1000.0, 1, "", 31, c_unitFirst, false, "1000.0"},
        {1500.0, 1, "", 31, c_unitFirst, false, "1.5k"},
        {0.25, 1, "s", 31, c_milliFirst, true, "250.0 ms"},
        {0.3, 1, "s", 31, c_unitFirst, true, "0.3 s"},
        {-6.0, 1, "dB", 31, c_unitFirst, true, "-6.0 dB"},
        {3e6, 0, "Hz", 31, c_unitFirst, false, "3MHz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueToText(c.value, c.precision, c.unit, c.width, c.first, c.first ? c_end : nullptr, c.blank),
                  c.expected)
            << c.value << " width " << c.width;
    }
}

TEST(ControlConversions, TextToValueReadsNumbersWithPrefixAndUnit)
{
    struct Case {
        const char* text;
        double expected;
    };
    // The prefix may stand without the unit, and blanks are accepted around the text and before
    // the prefix or unit.
    const Case cases[] = {
        {"440", 440.0},        {"1.2k", 1200.0},  {"1.2 kHz", 1200.0}, {"  1.2kHz  ", 1200.0},
        {"3 MHz", 3000000.0},  {"1e3", 1000.0},   {"-2.5", -2.5},      {"+7 Hz", 7.0},
        {"10 k", 10000.0},     {"5Hz", 5.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TextToValue(c.text, "Hz", c_unitFirst, c_end, ""), c.expected) << c.text;
}

TEST(ControlConversions, TextToValueRejectsWhatDoesNotParse)
{
    // Case matters ("khz"), no blank may split prefix from unit ("5 k Hz"), and "mHz" fails
    // because this range starts at the unit row, above milli.
    for (const char* text : {"2 khz", "5 k Hz", "Hz", "", "   ", "1.2 mHz", "abc", "1.2 kHz x"})
        EXPECT_EQ(RejectionCode(text, "Hz", c_unitFirst), HostErr::kBadParam) << '"' << text << '"';
    // No table, or an empty range, accepts nothing.
    EXPECT_THROW(TextToValue("1", "", nullptr, nullptr, ""), CDAEError);
    EXPECT_THROW(TextToValue("1", "", c_unitFirst, c_unitFirst, ""), CDAEError);
}

TEST(ControlConversions, DefaultWordGivesBareNumbersTheirUnit)
{
    // The default word applies only to a bare number: "10" reads as 10 ms, or 0.01 s, while "10 s"
    // keeps its own unit.
    EXPECT_DOUBLE_EQ(TextToValue("10", "s", c_milliFirst, c_end, "ms"), 0.01);
    EXPECT_DOUBLE_EQ(TextToValue("10 s", "s", c_milliFirst, c_end, "ms"), 10.0);
    EXPECT_DOUBLE_EQ(TextToValue("10ms", "s", c_milliFirst, c_end, "ms"), 0.01);
    // The word's prefix must lie in the range too; without the milli row, "ms" is refused rather
    // than read as seconds.
    EXPECT_EQ(RejectionCode("10", "s", c_unitFirst, "ms"), HostErr::kBadParam);
}

TEST(ControlConversions, TextAndValueRoundTrip)
{
    for (double value : {0.001, 0.5, 1.0, 42.0, 999.0, 1234.5, 20000.0, 5.5e6}) {
        // Both directions start at milli, or the text written for 0.001 could not be read back.
        // Three decimals of the scaled number keep the error within a thousandth: 1234.5 shows as
        // kHz and is off by about 0.5, against 1.2345 allowed.
        const std::string text = ValueToText(value, 3, "Hz", 31, c_milliFirst, c_end, true);
        EXPECT_NEAR(TextToValue(text, "Hz", c_milliFirst, c_end, ""), value, value * 1e-3) << text;
    }
}
