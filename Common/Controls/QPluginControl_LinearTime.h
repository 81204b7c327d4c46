/*
 * Combines QPluginControl_Time with the linear taper and adds nothing but a constructor.
 */
#pragma once
// A time control with a linear taper, in seconds.
#include "Common/Controls/QPluginControl_Linear.h"
#include "Common/Controls/QPluginControl_Time.h"

class QPluginControl_LinearTime : public QPluginControl_Time, public QPluginControl_Linear {
public:
    // A class deriving from this one must construct the virtual continuous base itself.
    QPluginControl_LinearTime(uint32_t i_id, const char* i_name, double i_min, double i_max, double i_step,
                              double i_default, bool i_automatable, const SIPrefixEntry* i_firstRow,
                              const SIPrefixEntry* i_lastRow);
};
