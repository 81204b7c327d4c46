/*
 * Joins the gain and logarithmic controls over one shared continuous base and adds no behaviour of
 * its own.
 */
#include "Common/Controls/QPluginControl_LogGain.h"

// The virtual base is built first, from the arguments given here; those QPluginControl_Log lists
// for it are ignored.
QPluginControl_LogGain::QPluginControl_LogGain(uint32_t i_id, const char* i_name, double i_min, double i_max,
                                               double i_default, bool i_automatable,
                                               const SIPrefixEntry* i_firstRow, const SIPrefixEntry* i_lastRow,
                                               int32_t i_numSteps)
    : QPluginControl_Continuous(i_id, i_name, i_min, i_max, i_default, i_automatable, i_firstRow, i_lastRow),
      QPluginControl_Gain(),
      QPluginControl_Log(i_id, i_name, i_min, i_max, i_default, i_automatable, i_firstRow, i_lastRow, i_numSteps)
{
}
