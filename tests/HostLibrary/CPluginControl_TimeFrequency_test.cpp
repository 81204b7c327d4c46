// The time and frequency controls of the older effects: texts, typed texts
// and the logarithmic taper.
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CPluginControl_LogFrequency.h"
#include "HostLibrary/CPluginControl_msSecTime.h"

using zovud::FourCC;

namespace {

// 'time' of the tape delay: 5 ms to 2 s in steps of 1 ms, 3 digits.
CPluginControl_msSecTime DelayTime()
{
    // The first four numbers are seconds: minimum, maximum, step and default. The last is the
    // digit count.
    return CPluginControl_msSecTime(FourCC("time"), "Delay Time\nDelay", 0.005, 2.0, 0.001, 0.5, 3);
}

// 'freq' of the sibilance reducer: 2 to 16 kHz over 100 steps.
CPluginControl_LogFrequency Frequency()
{
    // The order differs from the time control above: the default comes before the step count, so
    // 8000.0 is the default and 100 the number of steps.
    return CPluginControl_LogFrequency(FourCC("freq"), "Frequency\nFreq", 2000.0, 16000.0, 8000.0, 100);
}

TEST(CPluginControl_msSecTime, ShowsMillisecondsBelowASecondAndSecondsFromThere)
{
    const CPluginControl_msSecTime time = DelayTime();
    // Both ends count as steps: (2.0 - 0.005) / 0.001 is 1995 intervals, hence 1996 steps.
    EXPECT_EQ(time.GetNumSteps(), 1996);
    EXPECT_NEAR(time.GetDefaultContinuous(), 0.5, 1e-6);
    struct Case {
        double seconds;
        const char* text;
    };
    // 0.9996 s lies below a second but would round to 1000 ms, so the unit has to be chosen after
    // rounding and the text is "1.000 s".
    const Case cases[] = {{0.005, "5 ms"}, {0.25, "250 ms"}, {0.9996, "1.000 s"}, {1.25, "1.250 s"}, {2.0, "2.000 s"}};
    for (const Case& c : cases)
        EXPECT_EQ(time.ValueText(time.ContinuousToLong(c.seconds)), c.text) << c.seconds;
}

TEST(CPluginControl_msSecTime, ReadsTypedTextInMillisecondsOrSeconds)
{
    const CPluginControl_msSecTime time = DelayTime();
    struct Case {
        const char* text;
        double seconds;
    };
    // A bare number means milliseconds and the unit's case does not matter. Values outside the
    // range clamp: "9 s" becomes 2.0 s, and "1" is 1 ms, which rises to the minimum of 5 ms.
    const Case cases[] = {{"250", 0.25}, {"250 ms", 0.25}, {"1.5 s", 1.5}, {"1.5S", 1.5}, {"9 s", 2.0}, {"1", 0.005}};
    for (const Case& c : cases)
        EXPECT_NEAR(time.LongToContinuous(time.ConvertStringToValue(c.text)), c.seconds, 1e-6) << c.text;
    // The C library's number parsing accepts "nan", so the conversion has to turn it away itself.
    for (const char* bad : {"", "fast", "250 Hz", "nan"})
        EXPECT_THROW(time.ConvertStringToValue(bad), CDAEError) << bad;
}

TEST(CPluginControl_LogFrequency, TheTaperIsGeometric)
{
    const CPluginControl_LogFrequency frequency = Frequency();
    EXPECT_EQ(frequency.GetNumSteps(), 100);
    EXPECT_NEAR(frequency.GetDefaultContinuous(), 8000.0, 0.01);
    // The middle of the host range is the geometric mean of the ends, and
    // equal host distances are equal ratios.
    EXPECT_NEAR(frequency.LongToContinuous(0), std::sqrt(2000.0 * 16000.0), 0.01);
    EXPECT_NEAR(frequency.LongToContinuous(-2147483647 - 1), 2000.0, 1e-6);
    EXPECT_NEAR(frequency.LongToContinuous(2147483647), 16000.0, 1e-6);
    // This value lies a quarter of the way up the host range, so it gives the fourth root of the
    // whole ratio 16000 / 2000 = 8: about 1.68 times 2000, or 3364 Hz.
    const double quarter = frequency.LongToContinuous(-1073741824);
    EXPECT_NEAR(quarter / 2000.0, std::sqrt(std::sqrt(8.0)), 1e-6);
    // 500 Hz is below the minimum and clamps to the lowest host value; the tolerance of 0 makes
    // the comparison exact.
    EXPECT_NEAR(frequency.ContinuousToLong(500.0), -2147483647 - 1, 0);
}

TEST(CPluginControl_LogFrequency, TextsInHertzAndKilohertz)
{
    const CPluginControl_LogFrequency wide(FourCC("freq"), "Frequency", 20.0, 20000.0, 1000.0, 200);
    struct Case {
        double hz;
        const char* text;
    };
    // 999.7 Hz would round to 1000 Hz, so it already shows in kilohertz.
    const Case cases[] = {{20.0, "20 Hz"}, {850.0, "850 Hz"}, {999.7, "1.00 kHz"}, {8000.0, "8.00 kHz"}};
    for (const Case& c : cases)
        EXPECT_EQ(wide.ValueText(wide.ContinuousToLong(c.hz)), c.text) << c.hz;
    struct Typed {
        const char* text;
        double hz;
    };
    // A negative frequency marks a text that must throw.
    const Typed typed[] = {{"440", 440.0}, {"440 Hz", 440.0}, {"8 kHz", 8000.0}, {"8k", 8000.0}, {"1 MHz", -1.0}};
    for (const Typed& t : typed) {
        if (t.hz < 0.0)
            EXPECT_THROW(wide.ConvertStringToValue(t.text), CDAEError) << t.text;
        else
            EXPECT_NEAR(wide.LongToContinuous(wide.ConvertStringToValue(t.text)), t.hz, t.hz * 1e-6) << t.text;
    }
}

} // namespace
