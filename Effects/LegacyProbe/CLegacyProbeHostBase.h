#pragma once
// What the legacy probe's two host parts share: the engine parameters their
// loops read, the output meter with its hand-over (clipping above full
// scale), and the setters and the meter read over them.
#include <atomic>
#include <cstdint>

#include "Effects/Legacy/CLegacyHost.h"
#include "Effects/Legacy/CLegacyPeakMeter.h"
#include "Effects/LegacyProbe/CLegacyProbe.h"

class CLegacyProbeHostBase : public CLegacyHost<CLegacyProbe> {
public:
    double GetGain() const { return m_gain.load(std::memory_order_relaxed); }
    int32_t GetMode() const { return m_mode.load(std::memory_order_relaxed); }

protected:
    // The factor of the current gain and mode.
    float Factor() const { return float(FactorOf(GetGain(), GetMode())); }

    void ReadEngineMeters(int32_t* o_values, char* o_clips) override;
    void SetGain(double i_gain) override;
    void SetMode(int32_t i_mode) override;

    CLegacyPeakMeter m_meter;

private:
    // Written on control calls, read once per block.
    std::atomic<double> m_gain{1.0};
    std::atomic<int32_t> m_mode{e_modePass};
};
