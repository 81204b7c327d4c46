#pragma once
// The legacy probe's host part of the kind whose engine is its own algorithm
// (as the tape delay's and the sibilance reducer's are): it multiplies every
// channel by the gain, negated in "Invert" mode and zero in "Mute" mode, with
// no delay. Its output meter clips above full scale.
#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "Effects/Legacy/CLegacyHost.h"
#include "Effects/Legacy/CLegacyPeakMeter.h"
#include "Effects/LegacyProbe/CLegacyProbe.h"
#include "Effects/LegacyProbe/SLegacyProbeParameters.h"

class CLegacyProbeHost : public CLegacyHost<CLegacyProbe>, public virtual CPlugInAlgorithm {
public:
    CLegacyProbeHost();
    ~CLegacyProbeHost() override;

    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    void Reset() override {}
    int32_t GetLatency() override { return EngineLatency(); }
    using CLegacyHost<CLegacyProbe>::GetLatency;

    double GetGain() const { return m_parameters.gain.load(std::memory_order_relaxed); }
    int32_t GetMode() const { return m_parameters.mode.load(std::memory_order_relaxed); }

protected:
    // Initialised with the process's channels and rate, every control's
    // value applied.
    int32_t InitializeEngine() override;
    int32_t EngineLatency() const override { return 0; }
    void ReadEngineMeters(int32_t* o_values, char* o_clips) override;
    void SetGain(double i_gain) override;
    void SetMode(int32_t i_mode) override;

private:
    SLegacyProbeParameters m_parameters;
    CLegacyPeakMeter m_meter;
};
