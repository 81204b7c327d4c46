#include "Effects/LegacyProbe/CLegacyProbeHost.h"

CLegacyProbeHost::CLegacyProbeHost() = default;

CLegacyProbeHost::~CLegacyProbeHost() = default;

int32_t CLegacyProbeHost::InitializeEffect()
{
    if (const int32_t status = CLegacyProbe::InitializeEffect())
        return status;
    Initialize(GetNumInputs(), GetNumChannels(), CEffectProcess::GetSampleRate(), false);
    UpdateAllControls();
    return 0;
}

void CLegacyProbeHost::Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels)
{
    const int32_t mode = GetMode();
    const float factor = mode == e_modeMute ? 0.0f : float(mode == e_modeInvert ? -GetGain() : GetGain());
    const int32_t inputs = GetNumInputs();
    for (int32_t c = 0; c < i_channels; ++c) {
        const float* in = c < inputs ? i_in[c] : nullptr;
        float* out = i_out[c];
        for (int32_t n = 0; n < i_frames; ++n)
            out[n] = in ? in[n] * factor : 0.0f;
    }
}

void CLegacyProbeHost::SetGain(double i_gain)
{
    m_gain.store(i_gain, std::memory_order_relaxed);
}

void CLegacyProbeHost::SetMode(int32_t i_mode)
{
    m_mode.store(i_mode, std::memory_order_relaxed);
}
