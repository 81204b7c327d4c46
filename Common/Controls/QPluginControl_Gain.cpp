/*
 * Adds a decibel view to a linear gain: typed decibels become a gain before the taper places them,
 * and display converts the gain back.
 */
#include "Common/Controls/QPluginControl_Gain.h"

#include "HostLibrary/PlugInUtilities.h"

#include <cmath>

// The shared continuous part is built by the concrete class.
QPluginControl_Gain::QPluginControl_Gain()
{
    m_unit = "dB";
}

int32_t QPluginControl_Gain::ValueFromString(const char* i_text) const
{
    const double dB = ReadText(i_text, std::string());
    return ValueToNormalized(PI_DBToGain(dB));
}

void QPluginControl_Gain::GetValueString(char* o_buffer, int32_t i_length, int32_t i_normalized) const
{
    if (o_buffer == nullptr || i_length < 0)
        return;
    const double gain = NormalizedToValue(i_normalized);
    // Zero gain has no finite decibel value.
    if (gain == 0.0) {
        CopyText(o_buffer, i_length, "-INF");
        return;
    }
    // The sign is dropped, so gains of -0.5 and 0.5 show the same text.
    const double dB = PI_GainToDB(std::fabs(gain));
    const std::string text =
        ValueToText(dB, m_precision, m_unit, uint32_t(i_length), m_tableFirst, m_tableEnd, true);
    CopyText(o_buffer, i_length, text.c_str());
}
