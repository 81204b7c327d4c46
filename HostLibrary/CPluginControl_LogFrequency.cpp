/*
 * Spreads a frequency over the host value by its logarithm and shows it in Hz or kHz. The two
 * taper overrides also serve the base's GetContinuousValue and ResetDefault. ValueText and
 * ConvertStringToValue replace the base's versions and carry their own unit texts, so changing the
 * unit with SetUnit does not change what is shown or read.
 */
#include "HostLibrary/CPluginControl_LogFrequency.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/ControlText.h"
#include "HostLibrary/PlugInUtilities.h"

namespace {
// Zero and negative frequencies have no finite logarithm, so they are raised before they can
// become a bound or the default.
double Positive(double i_hz) { return i_hz > 1e-6 ? i_hz : 1e-6; }
} // namespace

CPluginControl_LogFrequency::CPluginControl_LogFrequency(uint32_t i_id, std::string i_name, double i_minHz,
                                                         double i_maxHz, double i_defaultHz, int32_t i_numSteps,
                                                         bool i_automatable)
    : CPluginControl_Continuous(i_id, std::move(i_name), Positive(i_minHz), Positive(i_maxHz),
                                Positive(i_defaultHz), i_numSteps, i_automatable)
{
    SetUnit("Hz");
    SetDisplayDigits(0);
    // Again now that the logarithmic taper exists.
    ResetDefault(Positive(i_defaultHz));
}

int32_t CPluginControl_LogFrequency::ContinuousToLong(double i_value) const
{
    return LogValueToControlLong(i_value, GetMin(), GetMax());
}

double CPluginControl_LogFrequency::LongToContinuous(int32_t i_value) const
{
    return ControlLongToLogValue(i_value, GetMin(), GetMax());
}

std::string CPluginControl_LogFrequency::ValueText(int32_t i_value) const
{
    const double hz = LongToContinuous(i_value);
    char text[64];
    // The choice is made on the rounded value, so with no decimals 999.6 shows as "1.00 kHz" and
    // not as "1000 Hz".
    if (std::round(hz) < 1000.0)
        std::snprintf(text, sizeof text, "%.*f Hz", int(GetDisplayDigits()), hz);
    else
        std::snprintf(text, sizeof text, "%.2f kHz", hz / 1000.0);
    return text;
}

int32_t CPluginControl_LogFrequency::ConvertStringToValue(const char* i_text) const
{
    double hz = 0.0;
    if (!controltext::ReadScaledNumber(i_text, {{"", 1.0}, {"Hz", 1.0}, {"kHz", 1000.0}, {"k", 1000.0}}, &hz))
        throw CDAEError(HostErr::kBadParam);
    return ContinuousToLong(hz);
}
