/*
 * Maps values to normalized positions and back along a logarithmic curve, with the same m_min and
 * m_max in both directions so the two conversions match.
 */
#include "Common/Controls/QPluginControl_Log.h"

QPluginControl_Log::QPluginControl_Log(uint32_t i_id, const char* i_name, double i_min, double i_max,
                                       double i_default, bool i_automatable, const SIPrefixEntry* i_firstRow,
                                       const SIPrefixEntry* i_lastRow, int32_t i_numSteps)
    : QPluginControl_Continuous(i_id, i_name, i_min, i_max, i_default, i_automatable, i_firstRow, i_lastRow),
      m_numSteps(i_numSteps)
{
    // Done in this body because virtual calls made while the base constructor runs cannot reach
    // this class's conversions.
    SetNormalized(GetDefaultNormalized());
}

int32_t QPluginControl_Log::ValueToNormalized(double i_value) const
{
    return LogToNormalized(i_value, m_min, m_max);
}

double QPluginControl_Log::NormalizedToValue(int32_t i_normalized) const
{
    return NormalizedToLog(i_normalized, m_min, m_max);
}
