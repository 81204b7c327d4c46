/*
 * Applies one gain factor to a block of audio without delay and meters the result.
 * InitializeEngine prepares the algorithm, clears the meter and applies the current control values
 * before Process uses them.
 */
#include "Effects/LegacyProbe/CLegacyProbeHost.h"

CLegacyProbeHost::CLegacyProbeHost() = default;

CLegacyProbeHost::~CLegacyProbeHost() = default;

int32_t CLegacyProbeHost::InitializeEngine()
{
    Initialize(GetNumInputs(), GetNumChannels(), CEffectProcess::GetSampleRate(), false);
    m_meter.Reset();
    UpdateAllControls();
    return 0;
}

void CLegacyProbeHost::Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels)
{
    // Read once, so the whole block uses the same factor on all channels.
    const float factor = Factor();
    const int32_t inputs = GetNumInputs();
    for (int32_t c = 0; c < i_channels; ++c) {
        // An output with no matching input is filled with zeros and still metered.
        const float* in = c < inputs ? i_in[c] : nullptr;
        float* out = i_out[c];
        for (int32_t n = 0; n < i_frames; ++n)
            out[n] = in ? in[n] * factor : 0.0f;
        m_meter.ObserveBlock(out, i_frames);
    }
    m_meter.EndBlock();
}
