/*
 * Replaces both conversions of the continuous control and adds a step count, which it only
 * reports.
 */
#pragma once
// A continuous control with a logarithmic taper over min..max.
#include "Common/Controls/QPluginControl_Continuous.h"

// The base is virtual so that a class with several such parents holds one copy, which the most
// derived class must construct.
class QPluginControl_Log : public virtual QPluginControl_Continuous {
public:
    QPluginControl_Log(uint32_t i_id, const char* i_name, double i_min, double i_max, double i_default,
                       bool i_automatable, const SIPrefixEntry* i_firstRow, const SIPrefixEntry* i_lastRow,
                       int32_t i_numSteps);

    int32_t GetNumSteps() const override { return m_numSteps; }
    int32_t ValueToNormalized(double i_value) const override;
    double NormalizedToValue(int32_t i_normalized) const override;

protected:
    int32_t m_numSteps;
};
