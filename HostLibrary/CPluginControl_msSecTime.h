#pragma once
// A continuous time control in seconds with a linear taper over its steps.
// Its text is in milliseconds below one second ("250 ms") and in seconds from
// there ("1.250 s"), so that the shown resolution stays that of the step: the
// display digits are the decimals of the seconds form, three fewer those of
// the milliseconds form. Typed text is a number with "ms" or "s"; a bare
// number is milliseconds.
#include "HostLibrary/CPluginControl_Continuous.h"

class CPluginControl_msSecTime : public CPluginControl_Continuous {
public:
    CPluginControl_msSecTime(uint32_t i_id, std::string i_name, double i_minSeconds, double i_maxSeconds,
                             double i_stepSeconds, double i_defaultSeconds, int32_t i_displayDigits = 3,
                             bool i_automatable = true);

    std::string ValueText(int32_t i_value) const override;
    int32_t ConvertStringToValue(const char* i_text) const override;
};
