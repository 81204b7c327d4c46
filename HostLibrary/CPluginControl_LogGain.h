#pragma once
// A continuous gain control: the value is a linear gain, the taper is linear
// in the gain's logarithm, and the text is in decibels.
#include "HostLibrary/CPluginControl_Continuous.h"

class CPluginControl_LogGain : public CPluginControl_Continuous {
public:
    // Gains must be above 0.
    CPluginControl_LogGain(uint32_t i_id, std::string i_name, double i_minGain, double i_maxGain,
                           double i_defaultGain, int32_t i_numSteps, bool i_automatable = true);

    int32_t ContinuousToLong(double i_value) const override;
    double LongToContinuous(int32_t i_value) const override;
    int32_t QueryControlFlag() const override { return 8; }

protected:
    double DisplayOfValue(double i_value) const override;
    bool ValueOfDisplay(double i_display, double* o_value) const override;
};
