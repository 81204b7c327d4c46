#pragma once
// The legacy probe's host part: its engine multiplies every channel by the
// gain, negated in "Invert" mode and zero in "Mute" mode.
#include <atomic>

#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "Effects/LegacyProbe/CLegacyProbe.h"

class CLegacyProbeHost : public CLegacyProbe, public virtual CPlugInAlgorithm {
public:
    CLegacyProbeHost();
    ~CLegacyProbeHost() override;

    // The effect's set-up, then the engine's: initialised with the process's
    // channels and rate, every control's value applied.
    int32_t InitializeEffect() override;

    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    void Reset() override {}
    int32_t GetLatency() override { return 0; }

    double GetGain() const { return m_gain.load(std::memory_order_relaxed); }
    int32_t GetMode() const { return m_mode.load(std::memory_order_relaxed); }

protected:
    void SetGain(double i_gain) override;
    void SetMode(int32_t i_mode) override;

private:
    // Written on control calls, read by the audio loop.
    std::atomic<double> m_gain{1.0};
    std::atomic<int32_t> m_mode{e_modePass};
};
