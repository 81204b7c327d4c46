#pragma once
// A gain control with a logarithmic taper, shown in dB.
#include "Common/Controls/QPluginControl_Gain.h"
#include "Common/Controls/QPluginControl_Log.h"

class QPluginControl_LogGain : public QPluginControl_Gain, public QPluginControl_Log {
public:
    QPluginControl_LogGain(uint32_t i_id, const char* i_name, double i_min, double i_max, double i_default,
                           bool i_automatable, const SIPrefixEntry* i_firstRow, const SIPrefixEntry* i_lastRow,
                           int32_t i_numSteps);
};
