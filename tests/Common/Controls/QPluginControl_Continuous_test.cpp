/*
 * Checks controls that map a range of doubles onto the full int32 range and convert values to and
 * from text. INT32_MIN stands for the minimum and INT32_MAX for the maximum, with a linear or
 * logarithmic taper between them. Text that cannot be read raises a CDAEError, which a helper
 * turns into its code. Gain controls store a linear factor but show and read dB, while time
 * controls store seconds and read a bare number as milliseconds.
 */
#include "Common/Controls/QPluginControl_Gain.h"
#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/Controls/QPluginControl_LinearTime.h"
#include "Common/Controls/QPluginControl_Log.h"
#include "Common/Controls/QPluginControl_LogGain.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
const SIPrefixEntry* const c_unitRow = &SIPrefixTable[c_siRowUnit];
const SIPrefixEntry* const c_milliRow = &SIPrefixTable[c_siRowMilli];
const SIPrefixEntry* const c_exaRow = &SIPrefixTable[c_siRowExa];

// A gain on a linear taper: the only way a gain control reaches exactly 0.
class CLinearGain : public QPluginControl_Gain, public QPluginControl_Linear {
public:
    // QPluginControl_Continuous is a virtual base, so this most derived class has to initialise
    // it. The call that QPluginControl_Linear would make to the same base is skipped for this
    // object.
    CLinearGain(double i_min, double i_max)
        : QPluginControl_Continuous(zovud::FourCC("gain"), "Gain", i_min, i_max, 1.0, true, c_unitRow, c_exaRow),
          QPluginControl_Linear(zovud::FourCC("gain"), "Gain", i_min, i_max, 0.01, 1.0, true, c_unitRow, c_exaRow)
    {
    }
};

std::string ValueString(const QPluginControl& i_control, int32_t i_length, int32_t i_normalized)
{
    char buffer[64];
    i_control.GetValueString(buffer, i_length, i_normalized);
    return buffer;
}

std::string Name(const QPluginControl& i_control, int32_t i_length)
{
    char buffer[64];
    i_control.GetNameOfLength(buffer, i_length, zovud::FourCC("PcTL"));
    return buffer;
}

// Returns 0 when the text is accepted. Exceptions of other types pass through and fail the test.
int32_t Rejection(const QPluginControl& i_control, const char* i_text)
{
    try {
        i_control.ValueFromString(i_text);
    } catch (const CDAEError& error) {
        return error.Code();
    }
    return 0;
}
} // namespace

TEST(QPluginControl_Linear, ConstructionAndMappings)
{
    QPluginControl_Linear bass(zovud::FourCC("bass"), "Bass\nBas", -20.0, 20.0, 0.1, 0.0, true, c_unitRow, c_exaRow);
    EXPECT_EQ(bass.GetID(), zovud::FourCC("bass"));
    // Both ends count as steps: (20 - -20) / 0.1 + 1 = 401.
    EXPECT_EQ(bass.GetNumSteps(), 401);
    // The default 0.0 lies in the middle of -20 to 20, which maps to 0.
    EXPECT_EQ(bass.GetNormalized(), 0);
    EXPECT_EQ(bass.GetDefaultNormalized(), 0);
    EXPECT_TRUE(bass.IsHidden());
    EXPECT_EQ(bass.IsContinuous(), 1);
    EXPECT_EQ(bass.QueryControlFlag(), 0);
    EXPECT_EQ(bass.GetHostFlag(), 0);
    EXPECT_TRUE(bass.IsAutomatable());
    EXPECT_EQ(bass.ValueToNormalized(-20.0), INT32_MIN);
    EXPECT_EQ(bass.ValueToNormalized(20.0), INT32_MAX);
    EXPECT_DOUBLE_EQ(bass.SetNormalized(INT32_MAX).GetNormalized(), INT32_MAX);
    EXPECT_DOUBLE_EQ(bass.GetValue(), 20.0);
    // The newline in the name separates alternatives. Three characters have room for "Bas" only,
    // while ten take the longer "Bass".
    EXPECT_EQ(Name(bass, 3), "Bas");
    EXPECT_EQ(Name(bass, 10), "Bass");

    bass.SetDefaultNormalized(INT32_MIN);
    EXPECT_DOUBLE_EQ(bass.GetDefault(), -20.0);
}

TEST(QPluginControl_Linear, TextBothWays)
{
    QPluginControl_Linear freq(zovud::FourCC("freq"), "Frequency", 20.0, 20000.0, 1.0, 1000.0, true, c_unitRow,
                               c_exaRow);
    freq.SetPrecision(2);
    // 1234 is scaled to 1.234 and shown with two decimals and a k. 999 is below one thousand, so
    // it keeps its full digits and gets no prefix.
    EXPECT_EQ(ValueString(freq, 8, freq.ValueToNormalized(1234.0)), "1.23k");
    EXPECT_EQ(ValueString(freq, 8, freq.ValueToNormalized(999.0)), "999.00");
    EXPECT_EQ(freq.ValueFromString("1.2k"), freq.ValueToNormalized(1200.0));
    EXPECT_EQ(freq.ValueFromString("99999"), INT32_MAX); // clamped by the taper

    // Rejected text stores nothing.
    freq.SetNormalized(freq.ValueToNormalized(440.0));
    EXPECT_EQ(Rejection(freq, "2 khz"), HostErr::kBadParam);
    EXPECT_EQ(Rejection(freq, ""), HostErr::kBadParam);
    EXPECT_EQ(Rejection(freq, nullptr), HostErr::kBadParam);
    EXPECT_EQ(freq.GetNormalized(), freq.ValueToNormalized(440.0));
}

TEST(QPluginControl_Linear, KeysAllowedInTypedText)
{
    QPluginControl_LinearTime time(zovud::FourCC("time"), "Time", 0.0, 2.0, 0.001, 0.25, true, c_milliRow, c_exaRow);
    for (uint16_t key : {uint16_t('0'), uint16_t('9'), uint16_t('.'), uint16_t('-'), uint16_t('+'), uint16_t('m'),
                         uint16_t('k'), uint16_t('s'), uint16_t('E'), uint16_t(28), uint16_t(29), uint16_t(8)})
        EXPECT_TRUE(time.IsKeyValid(key)) << key;
    // 0x16D has the same low byte as 'm' (0x6D), so this key would wrongly pass if the code were
    // narrowed to eight bits before the check.
    for (uint16_t key : {uint16_t('x'), uint16_t('u'), uint16_t(' '), uint16_t(0), uint16_t(30), uint16_t(0x16D)})
        EXPECT_FALSE(time.IsKeyValid(key)) << key;
}

TEST(QPluginControl_LinearDeathTest, EqualBoundsStopTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Equal bounds leave a range of zero, by which a linear mapping cannot divide, so construction
    // itself must stop.
    EXPECT_DEATH(QPluginControl_Linear(1, "x", 3.0, 3.0, 1.0, 3.0, true, c_unitRow, c_exaRow), "max!=min");
}

TEST(QPluginControl_Log, TaperEndsAndMiddle)
{
    QPluginControl_Log freq(zovud::FourCC("freq"), "Freq", 20.0, 20000.0, 1000.0, true, c_unitRow, c_exaRow, 200);
    // A log taper has no constant step width from which to derive a count, so the 200 is passed
    // in.
    EXPECT_EQ(freq.GetNumSteps(), 200);
    EXPECT_EQ(freq.GetNormalized(), LogToNormalized(1000.0, 20.0, 20000.0));
    EXPECT_DOUBLE_EQ(freq.NormalizedToValue(INT32_MIN), 20.0);
    EXPECT_DOUBLE_EQ(freq.NormalizedToValue(INT32_MAX), 20000.0);
    // Halfway along a log taper lies the geometric mean, sqrt(20 * 20000) or about 632.5, not the
    // arithmetic mean 10010.
    EXPECT_NEAR(freq.NormalizedToValue(0), std::sqrt(20.0 * 20000.0), 1e-5);
}

TEST(QPluginControl_Gain, ShowsDecibelsAndMinusInfinity)
{
    CLinearGain gain(0.0, 2.0);
    EXPECT_EQ(gain.QueryControlFlag(), 8);
    EXPECT_EQ(gain.GetUnit(), "dB");
    // Zero has no finite logarithm and gets its own text, which is cut when the length is short.
    // One step up is 2 / 2^32, about -187 dB, which is already below the -144 dB floor.
    EXPECT_EQ(ValueString(gain, 31, INT32_MIN), "-INF");
    EXPECT_EQ(ValueString(gain, 2, INT32_MIN), "-I");
    // Just above 0 the gain is tiny but not 0: the dB floor shows instead.
    EXPECT_EQ(ValueString(gain, 31, INT32_MIN + 1), "-144.0 dB");
    // 20 * log10(0.5) is -6.02, shown with one decimal.
    EXPECT_EQ(ValueString(gain, 31, gain.ValueToNormalized(0.5)), "-6.0 dB");
    // Typed text is in dB.
    EXPECT_NEAR(gain.NormalizedToValue(gain.ValueFromString("-6")), std::pow(10.0, -6.0 / 20.0), 1e-8);
    EXPECT_NEAR(gain.NormalizedToValue(gain.ValueFromString("0 dB")), 1.0, 1e-8);
    // The unit is matched by case: "0 dB" is read above, but "db" is refused.
    EXPECT_EQ(Rejection(gain, "-6 db"), HostErr::kBadParam);
}

TEST(QPluginControl_LogGain, MinimumOfUnityShowsZeroDecibels)
{
    QPluginControl_LogGain gain(zovud::FourCC("outg"), "Output", 1.0, 4.0, 1.0, true, c_unitRow, c_exaRow, 100);
    EXPECT_EQ(gain.GetNumSteps(), 100);
    EXPECT_EQ(gain.QueryControlFlag(), 8);
    EXPECT_EQ(gain.GetNormalized(), INT32_MIN);
    // The text follows from the stored factor: 20 * log10(1) is 0 dB, and 20 * log10(4) is 12.04
    // dB at the other end.
    EXPECT_EQ(ValueString(gain, 31, INT32_MIN), "0.0 dB");
    EXPECT_EQ(ValueString(gain, 31, INT32_MAX), "12.0 dB");
    // Log taper over the gain: the middle is the geometric mean, 2.0 = +6 dB.
    EXPECT_NEAR(gain.NormalizedToValue(0), 2.0, 1e-8);
    // A number without a unit is taken as dB: 10^(6.0206 / 20) is 2.0.
    EXPECT_NEAR(gain.NormalizedToValue(gain.ValueFromString("6.0206")), 2.0, 1e-5);
}

TEST(QPluginControl_LinearTime, BareNumbersAreMilliseconds)
{
    QPluginControl_LinearTime time(zovud::FourCC("time"), "Time", 0.0, 2.0, 0.001, 0.5, true, c_milliRow, c_exaRow);
    EXPECT_EQ(time.GetUnit(), "s");
    EXPECT_EQ(time.GetNumSteps(), 2001);
    // The bare 250 becomes 0.25 s, whereas a typed unit overrides this, so "1.5 s" stays 1.5
    // seconds.
    EXPECT_EQ(time.ValueFromString("250"), time.ValueToNormalized(0.25));
    EXPECT_EQ(time.ValueFromString("1.5 s"), time.ValueToNormalized(1.5));
    EXPECT_EQ(ValueString(time, 31, time.ValueToNormalized(0.25)), "250.0 ms");

    // This control's prefix rows begin at the unit row, so milli is not among them. A bare number
    // then has no reading and is refused, while text with its unit still works.
    QPluginControl_LinearTime noMilli(zovud::FourCC("time"), "Time", 0.0, 2.0, 0.001, 0.5, true, c_unitRow,
                                      c_exaRow);
    EXPECT_EQ(Rejection(noMilli, "250"), HostErr::kBadParam);
    EXPECT_EQ(noMilli.ValueFromString("0.25 s"), noMilli.ValueToNormalized(0.25));
}
