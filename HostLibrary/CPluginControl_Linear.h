#pragma once
// A continuous control with a linear taper over the steps from min to max
// ((max - min) / step + 1 of them).
#include "HostLibrary/CPluginControl_Continuous.h"

class CPluginControl_Linear : public CPluginControl_Continuous {
public:
    CPluginControl_Linear(uint32_t i_id, std::string i_name, double i_min, double i_max, double i_step,
                          double i_default, bool i_automatable = true);
};
