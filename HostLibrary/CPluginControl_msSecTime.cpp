/*
 * Shows a time as milliseconds or seconds and reads either form back into a host value. The base's
 * linear taper is kept, so the default its constructor sets stands without a second ResetDefault.
 * The text methods replace the base's versions and work on values in seconds.
 */
#include "HostLibrary/CPluginControl_msSecTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/ControlText.h"
#include "HostLibrary/StepCount.h"

CPluginControl_msSecTime::CPluginControl_msSecTime(uint32_t i_id, std::string i_name, double i_minSeconds,
                                                   double i_maxSeconds, double i_stepSeconds,
                                                   double i_defaultSeconds, int32_t i_displayDigits,
                                                   bool i_automatable)
    : CPluginControl_Continuous(i_id, std::move(i_name), i_minSeconds, i_maxSeconds, i_defaultSeconds,
                                LinearStepCount(i_minSeconds, i_maxSeconds, i_stepSeconds), i_automatable)
{
    SetDisplayDigits(i_displayDigits);
    SetUnit("s");
}

std::string CPluginControl_msSecTime::ValueText(int32_t i_value) const
{
    const double seconds = LongToContinuous(i_value);
    char text[64];
    // The form is chosen on the rounded milliseconds, so 999.6 ms reads "1.000 s".
    const int32_t msDigits = std::max(GetDisplayDigits() - 3, 0);
    const double msScale = std::pow(10.0, msDigits);
    // With 4 display digits msDigits is 1 and msScale is 10, so 0.25004 s becomes 2500.4, rounds
    // to 2500 and reads "250.0 ms".
    const double ms = std::round(seconds * 1000.0 * msScale) / msScale;
    // Negative zero also equals 0.0, so the conditional prints plain zero without a minus sign.
    if (std::fabs(ms) < 1000.0)
        std::snprintf(text, sizeof text, "%.*f ms", int(msDigits), ms == 0.0 ? 0.0 : ms);
    else
        std::snprintf(text, sizeof text, "%.*f s", int(GetDisplayDigits()), seconds);
    return text;
}

int32_t CPluginControl_msSecTime::ConvertStringToValue(const char* i_text) const
{
    double seconds = 0.0;
    if (!controltext::ReadScaledNumber(i_text, {{"", 0.001}, {"ms", 0.001}, {"s", 1.0}}, &seconds))
        throw CDAEError(HostErr::kBadParam);
    return ContinuousToLong(std::clamp(seconds, GetMin(), GetMax()));
}
