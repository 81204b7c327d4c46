#pragma once
// A continuous frequency control in Hz whose taper is linear in the
// frequency's logarithm, so every step is the same musical interval. Its text
// is "850 Hz" below 1 kHz and "8.00 kHz" from there; typed text is a number
// with "Hz", "kHz" or "k", a bare number being Hz.
#include "HostLibrary/CPluginControl_Continuous.h"

class CPluginControl_LogFrequency : public CPluginControl_Continuous {
public:
    // Frequencies must be above 0 (smaller ones are raised to 1e-6 Hz).
    CPluginControl_LogFrequency(uint32_t i_id, std::string i_name, double i_minHz, double i_maxHz,
                                double i_defaultHz, int32_t i_numSteps, bool i_automatable = true);

    int32_t ContinuousToLong(double i_value) const override;
    double LongToContinuous(int32_t i_value) const override;
    std::string ValueText(int32_t i_value) const override;
    int32_t ConvertStringToValue(const char* i_text) const override;
};
