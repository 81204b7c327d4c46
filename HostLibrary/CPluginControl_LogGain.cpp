/*
 * Holds a linear gain, spreads it over the host value by its logarithm and shows it in decibels.
 * The base's ValueText and ConvertStringToValue do the text work and call the two display hooks
 * here, which must stay inverses: a gain of 1.0 is shown as 0 dB, and a typed 0 becomes 1.0 again.
 */
#include "HostLibrary/CPluginControl_LogGain.h"

#include <algorithm>
#include <cmath>

#include "HostLibrary/PlugInUtilities.h"

namespace {
double Positive(double i_gain) { return i_gain > 1e-12 ? i_gain : 1e-12; }
} // namespace

CPluginControl_LogGain::CPluginControl_LogGain(uint32_t i_id, std::string i_name, double i_minGain,
                                               double i_maxGain, double i_defaultGain, int32_t i_numSteps,
                                               bool i_automatable)
    : CPluginControl_Continuous(i_id, std::move(i_name), Positive(i_minGain), Positive(i_maxGain),
                                Positive(i_defaultGain), i_numSteps, i_automatable)
{
    SetUnit("dB");
    // The base constructor placed the default with the linear taper; this places it again with the
    // logarithmic one.
    ResetDefault(Positive(i_defaultGain));
}

int32_t CPluginControl_LogGain::ContinuousToLong(double i_value) const
{
    return LogValueToControlLong(i_value, GetMin(), GetMax());
}

double CPluginControl_LogGain::LongToContinuous(int32_t i_value) const
{
    return ControlLongToLogValue(i_value, GetMin(), GetMax());
}

double CPluginControl_LogGain::DisplayOfValue(double i_value) const
{
    return PI_GainToDB(i_value);
}

bool CPluginControl_LogGain::ValueOfDisplay(double i_display, double* o_value) const
{
    *o_value = PI_DBToGain(i_display);
    return true;
}
