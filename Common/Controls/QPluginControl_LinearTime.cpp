/*
 * Builds the linear time control by passing its arguments on to its bases.
 */
#include "Common/Controls/QPluginControl_LinearTime.h"

// The most derived class constructs a virtual base, so the QPluginControl_Continuous arguments
// given here count and those in QPluginControl_Linear's initializer are ignored.
QPluginControl_LinearTime::QPluginControl_LinearTime(uint32_t i_id, const char* i_name, double i_min, double i_max,
                                                     double i_step, double i_default, bool i_automatable,
                                                     const SIPrefixEntry* i_firstRow,
                                                     const SIPrefixEntry* i_lastRow)
    : QPluginControl_Continuous(i_id, i_name, i_min, i_max, i_default, i_automatable, i_firstRow, i_lastRow),
      QPluginControl_Time(),
      QPluginControl_Linear(i_id, i_name, i_min, i_max, i_step, i_default, i_automatable, i_firstRow, i_lastRow)
{
}
