/*
 * Checks how plug-in controls translate between a 32-bit host value, a real or stepped value, and
 * text. The tests build a control directly, with no process or host, and send values through its
 * taper in both directions. Two helpers do the text half: one parses what a user would type, the
 * other formats a host value. The lowest and highest host values stand for the ends of a control's
 * range, so most expectations can be worked out from the constructor arguments. The last test
 * covers name selection and the touch counter, which is state kept in the control itself.
 */
#include "HostLibrary/CPluginControl.h"

#include <cmath>
#include <gtest/gtest.h>

#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CPluginControl_Linear.h"
#include "HostLibrary/CPluginControl_List.h"
#include "HostLibrary/CPluginControl_LogGain.h"
#include "HostLibrary/CPluginControl_OnOff.h"

using zovud::FourCC;

namespace {
// Takes the base class so that one helper serves the different control types; a text that cannot
// be read leaves as a CDAEError.
int32_t Parse(const CPluginControl& i_control, const char* i_text)
{
    return i_control.ConvertStringToValue(i_text);
}
// i_length is the longest text wanted, not the size of the buffer, which is kept well above the
// lengths used here.
std::string Text(const CPluginControl& i_control, int32_t i_value, int32_t i_length = 31)
{
    char buffer[300];
    i_control.GetValueString(buffer, i_length, i_value);
    return buffer;
}
} // namespace

TEST(CPluginControl, DiscreteStepsSpanTheWholeHostRange)
{
    // The range is 0 to 3 with both ends included, which makes four steps; the last argument is
    // the default.
    CPluginControl_Discrete control(FourCC("mode"), "Mode\nMd", 0, 3, 2);
    EXPECT_EQ(control.GetNumSteps(), 4);
    EXPECT_FALSE(control.IsContinuous());
    EXPECT_EQ(control.DiscreteToLong(0), INT32_MIN);
    EXPECT_EQ(control.DiscreteToLong(3), INT32_MAX);
    EXPECT_EQ(control.DiscreteToLong(99), INT32_MAX);  // clamped
    // The default is the value from the start.
    EXPECT_EQ(control.GetDiscrete(), 2);
    EXPECT_EQ(control.GetValue(), control.GetDefaultValue());
    // A step has to survive the trip through the host value, or reading a control back would move
    // it to a neighbouring step.
    for (int32_t step = 0; step <= 3; ++step)
        EXPECT_EQ(control.LongToDiscrete(control.DiscreteToLong(step)), step);
    EXPECT_EQ(Text(control, control.DiscreteToLong(1)), "1");
    // Blanks around the number are ignored.
    EXPECT_EQ(control.LongToDiscrete(Parse(control, " 3 ")), 3);
    EXPECT_THROW(Parse(control, "three"), CDAEError);
}

TEST(CPluginControl, ContinuousLinearTaperAndText)
{
    CPluginControl_Linear control(FourCC("gain"), "Gain\nGn", -12.0, 12.0, 0.5, 0.0);
    control.SetUnit("dB");
    // 24 dB in steps of 0.5 is 48 intervals, and counting both ends gives 49 steps.
    EXPECT_EQ(control.GetNumSteps(), 49);
    EXPECT_TRUE(control.IsContinuous());
    EXPECT_EQ(control.ContinuousToLong(-12.0), INT32_MIN);
    EXPECT_EQ(control.ContinuousToLong(12.0), INT32_MAX);
    EXPECT_NEAR(control.GetContinuousValue(), 0.0, 1e-6);
    EXPECT_EQ(Text(control, control.ContinuousToLong(6.0)), "6.0 dB");
    control.SetDisplayDigits(2);
    EXPECT_EQ(Text(control, control.ContinuousToLong(-0.001)), "0.00 dB");  // no "-0.00"
    // Texts a user types: a number, with or without the unit; out of range clamps.
    EXPECT_NEAR(control.LongToContinuous(Parse(control, "6")), 6.0, 1e-6);
    EXPECT_NEAR(control.LongToContinuous(Parse(control, "6 dB")), 6.0, 1e-6);
    // The unit matches in any case and needs no space before it.
    EXPECT_NEAR(control.LongToContinuous(Parse(control, "-6db")), -6.0, 1e-6);
    EXPECT_EQ(Parse(control, "40"), INT32_MAX);
    // "nan", "inf" and "0x10" are numbers to the C library's strtod, so the control needs its own
    // check. The others have no number, a wrong unit, or something left over after the unit.
    for (const char* bad : {"", "dB", "6 Hz", "nan", "inf", "0x10", "6 dB extra"})
        EXPECT_THROW(Parse(control, bad), CDAEError) << '"' << bad << '"';
    // Text fits the length asked for.
    EXPECT_EQ(Text(control, control.ContinuousToLong(6.0), 3), "6.0");
}

TEST(CPluginControl, LogGainIsLinearInDecibels)
{
    // The range is given as linear gain, 10^-1.5 to 1.0, which is -30 dB to 0 dB. The last two
    // arguments are the default and the step count.
    CPluginControl_LogGain control(FourCC("thrs"), "Threshold\nThrs", std::pow(10.0, -1.5), 1.0, 1.0, 242);
    control.SetDisplayDigits(2);
    EXPECT_EQ(control.QueryControlFlag(), 8);
    EXPECT_EQ(control.GetValue(), INT32_MAX);
    // Half way in host value is half way in dB: -15 dB.
    EXPECT_NEAR(20.0 * std::log10(control.LongToContinuous(0)), -15.0, 1e-6);
    EXPECT_EQ(Text(control, control.ContinuousToLong(std::pow(10.0, -6.0 / 20.0))), "-6.00 dB");
    // The typed text is in decibels but the value is linear gain: -6 dB comes back as about 0.501.
    EXPECT_NEAR(control.LongToContinuous(Parse(control, "-6 dB")), std::pow(10.0, -6.0 / 20.0), 1e-9);
}

TEST(CPluginControl, ListAndOnOffNameTheirSteps)
{
    // A newline separates a step's full name from its shorter one. Display uses the full name when
    // it fits; typing matches either one without regard to case.
    CPluginControl_List list(FourCC("tone"), "Tone", {"Normal\nNrml", "Dark\nDrk", "Bright\nBri"}, 0);
    EXPECT_EQ(list.GetNumSteps(), 3);
    EXPECT_EQ(Text(list, list.DiscreteToLong(2)), "Bright");
    EXPECT_EQ(list.LongToDiscrete(Parse(list, "dark")), 1);
    EXPECT_EQ(list.LongToDiscrete(Parse(list, "bri")), 2);
    // A text that is no name but a number is taken as the step index, counted from 0, so "2" is
    // "Bright".
    EXPECT_EQ(list.LongToDiscrete(Parse(list, "2")), 2);
    EXPECT_THROW(Parse(list, "loud"), CDAEError);

    CPluginControl_OnOff onOff(FourCC("bypa"), "Bypass\nByp", false);
    EXPECT_EQ(onOff.GetNumSteps(), 2);
    EXPECT_FALSE(onOff.IsOn());
    EXPECT_EQ(Text(onOff, INT32_MAX), "on");
    EXPECT_EQ(Text(onOff, INT32_MIN), "off");
    EXPECT_EQ(Parse(onOff, "ON"), INT32_MAX);
}

TEST(CPluginControl, NamesFitTheLengthAndTouchesBalance)
{
    // The name variants run from longest to shortest, and the first that fits the length is used.
    CPluginControl_Linear control(FourCC("fbak"), "Feedback\nFeedbk\nFdbk\nFbk", 1.0, 9.0, 0.1, 1.0);
    char name[32];
    control.GetNameOfLength(name, 31, 0);
    EXPECT_STREQ(name, "Feedback");
    // "Feedback" has 8 characters and "Feedbk" 6, so "Fdbk" is the first to fit into 4.
    control.GetNameOfLength(name, 4, 0);
    EXPECT_STREQ(name, "Fdbk");
    // None of the names fits into 2 characters, so the shortest, "Fbk", is cut.
    control.GetNameOfLength(name, 2, 0);
    EXPECT_STREQ(name, "Fb");

    EXPECT_EQ(control.GetTouchCount(), 0);
    control.Touch();
    control.Touch();
    control.Release();
    EXPECT_EQ(control.GetTouchCount(), 1);
    control.Release();
    control.Release();  // an extra release does not go below zero
    EXPECT_EQ(control.GetTouchCount(), 0);
}
