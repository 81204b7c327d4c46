#pragma once
// A continuous control with a linear taper over min..max in steps of a
// given size.
#include "Common/Controls/QPluginControl_Continuous.h"

class QPluginControl_Linear : public virtual QPluginControl_Continuous {
public:
    // Stops the program when i_min equals i_max.
    QPluginControl_Linear(uint32_t i_id, const char* i_name, double i_min, double i_max, double i_step,
                          double i_default, bool i_automatable, const SIPrefixEntry* i_firstRow,
                          const SIPrefixEntry* i_lastRow);

    int32_t GetNumSteps() const override { return m_numSteps; }
    int32_t ValueToNormalized(double i_value) const override;
    double NormalizedToValue(int32_t i_normalized) const override;

protected:
    int32_t m_numSteps;
};
