#pragma once
// The legacy probe's host part of the kind whose engine is its own algorithm
// (as the tape delay's and the sibilance reducer's are): it multiplies every
// channel by the gain, negated in "Invert" mode and zero in "Mute" mode, with
// no delay.
#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "Effects/LegacyProbe/CLegacyProbeHostBase.h"

class CLegacyProbeHost : public CLegacyProbeHostBase, public virtual CPlugInAlgorithm {
public:
    CLegacyProbeHost();
    ~CLegacyProbeHost() override;

    void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) override;
    void Reset() override {}
    int32_t GetLatency() override { return EngineLatency(); }
    using CLegacyProbeHostBase::GetLatency;

protected:
    // Initialised with the process's channels and rate, every control's
    // value applied.
    int32_t InitializeEngine() override;
    int32_t EngineLatency() const override { return 0; }
};
