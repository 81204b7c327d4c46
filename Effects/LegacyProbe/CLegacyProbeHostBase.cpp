/*
 * Stores each control value by itself, with no ordering between gain and mode, and flags a clip
 * only above 1.0.
 */
#include "Effects/LegacyProbe/CLegacyProbeHostBase.h"

void CLegacyProbeHostBase::ReadEngineMeters(int32_t* o_values, char* o_clips)
{
    o_clips[0] = m_meter.Read(&o_values[0]) > 1.0f ? 1 : 0;
}

void CLegacyProbeHostBase::SetGain(double i_gain)
{
    m_gain.store(i_gain, std::memory_order_relaxed);
}

void CLegacyProbeHostBase::SetMode(int32_t i_mode)
{
    m_mode.store(i_mode, std::memory_order_relaxed);
}
