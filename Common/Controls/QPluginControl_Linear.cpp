/*
 * Supplies the linear taper and the step count for a continuous control.
 */
#include "Common/Controls/QPluginControl_Linear.h"

#include "Common/QPlugIn/QAssert.h"
#include "Common/QPlugIn/QPlugInMath.h"

// Both ends count as steps: 0..10 in steps of 0.5 gives 21.
QPluginControl_Linear::QPluginControl_Linear(uint32_t i_id, const char* i_name, double i_min, double i_max,
                                             double i_step, double i_default, bool i_automatable,
                                             const SIPrefixEntry* i_firstRow, const SIPrefixEntry* i_lastRow)
    : QPluginControl_Continuous(i_id, i_name, i_min, i_max, i_default, i_automatable, i_firstRow, i_lastRow)
{
    const double max = i_max;
    const double min = i_min;
    // Equal bounds would make the taper divide by zero.
    QASSERT(max!=min);
    // A step of zero makes the count infinite: it saturates.
    m_numSteps = DoubleToInt32((i_max - i_min) / i_step + 1.0);
    // During construction the virtual call inside reaches this class's ValueToNormalized, not an
    // override further down.
    SetNormalized(GetDefaultNormalized());
}

int32_t QPluginControl_Linear::ValueToNormalized(double i_value) const
{
    return LinearToNormalized(i_value, m_min, m_max);
}

double QPluginControl_Linear::NormalizedToValue(int32_t i_normalized) const
{
    return NormalizedToLinear(i_normalized, m_min, m_max);
}
