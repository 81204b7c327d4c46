/*
 * Maps a real range onto the signed 32-bit host value and back, and converts values to text and
 * typed text to values. Display runs through the virtual taper and then DisplayOfValue; typed text
 * runs the other way, through ValueOfDisplay, a clamp and ContinuousToLong. A kind that overrides
 * one direction therefore has to override its inverse as well.
 */
#include "HostLibrary/CPluginControl_Continuous.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/ControlText.h"
#include "HostLibrary/PlugInUtilities.h"

CPluginControl_Continuous::CPluginControl_Continuous(uint32_t i_id, std::string i_name, double i_min, double i_max,
                                                     double i_default, int32_t i_numSteps, bool i_automatable)
    : CPluginControl(i_id, std::move(i_name), i_automatable), m_min(std::min(i_min, i_max)),
      m_max(std::max(i_min, i_max)), m_numSteps(std::max(i_numSteps, 2))
{
    if (!(m_max > m_min))
        m_max = m_min + 1.0;
    // Virtual calls made during construction reach this class's linear taper, not a derived one,
    // so a kind with its own taper must call ResetDefault again in its constructor.
    ResetDefault(i_default);
}

void CPluginControl_Continuous::ResetDefault(double i_default)
{
    SetDefaultValue(ContinuousToLong(i_default));
    StoreValue(GetDefaultValue());
}

int32_t CPluginControl_Continuous::ContinuousToLong(double i_value) const
{
    return ContinuousToControlLong(i_value, m_min, m_max);
}

double CPluginControl_Continuous::LongToContinuous(int32_t i_value) const
{
    return ControlLongToContinuous(i_value, m_min, m_max);
}

std::string CPluginControl_Continuous::ValueText(int32_t i_value) const
{
    double shown = DisplayOfValue(LongToContinuous(i_value));
    // No "-0.0" for a value that rounds to zero.
    const double scale = std::pow(10.0, m_digits);
    // With one digit, -0.04 scales to -0.4 and rounds to zero, so plain 0.0 is printed.
    if (std::round(shown * scale) == 0.0)
        shown = 0.0;
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", int(m_digits), shown);
    std::string text = number;
    if (!m_unit.empty())
        text += " " + m_unit;
    return text;
}

bool CPluginControl_Continuous::ValueOfDisplay(double i_display, double* o_value) const
{
    *o_value = i_display;
    return true;
}

int32_t CPluginControl_Continuous::ConvertStringToValue(const char* i_text) const
{
    double display = 0.0;
    std::string rest;
    if (!i_text || !controltext::ReadNumber(i_text, &display, &rest))
        throw CDAEError(HostErr::kBadParam);
    // The unit may follow the number; nothing else may.
    if (!rest.empty() && !controltext::EqualsNoCase(rest, m_unit))
        throw CDAEError(HostErr::kBadParam);
    double value = 0.0;
    if (!ValueOfDisplay(display, &value))
        throw CDAEError(HostErr::kBadParam);
    // The clamp works in value units, so typed numbers beyond the range land on the nearest end
    // instead of being refused.
    return ContinuousToLong(std::clamp(value, m_min, m_max));
}
