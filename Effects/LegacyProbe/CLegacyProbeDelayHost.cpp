/*
 * Delays each output channel by a fixed number of samples, then scales it by the gain and mode
 * factor and meters it. InitializeEngine sizes the lines that RenderEngine indexes, so it has to
 * run first.
 */
#include "Effects/LegacyProbe/CLegacyProbeDelayHost.h"

#include <algorithm>

#include "Common/DSP/DspFiniteInput.h"

CLegacyProbeDelayHost::CLegacyProbeDelayHost() = default;

CLegacyProbeDelayHost::~CLegacyProbeDelayHost() = default;

int32_t CLegacyProbeDelayHost::InitializeEngine()
{
    m_meter.Reset();
    ApplyControls({c_modeControl, c_gainControl});
    m_channels = GetNumChannels();
    m_length = EngineLatency();
    m_position = 0;
    // Negative counts become 0 before the unsigned cast. The () in the allocation zeroes the
    // lines, so the delay starts out silent.
    const size_t samples = size_t(std::max(m_channels, 0)) * size_t(std::max(m_length, 0));
    m_lines.reset(samples ? new float[samples]() : nullptr);
    return 0;
}

void CLegacyProbeDelayHost::RenderEngine(float** i_inputs, float** o_outputs, int32_t i_frames)
{
    const float factor = Factor();
    const int32_t inputs = GetNumInputs();
    // Every channel starts at the same index, because m_position is shared and moves once, after
    // all channels.
    const int32_t start = m_position;
    for (int32_t c = 0; c < m_channels; ++c) {
        const float* in = c < inputs ? i_inputs[c] : nullptr;
        float* out = o_outputs[c];
        float* line = m_lines.get() + size_t(c) * size_t(m_length);
        int32_t position = start;
        for (int32_t n = 0; n < i_frames; ++n) {
            float x = in ? DspFiniteInput(in[n]) : 0.0f;
            if (m_length > 0) {
                const float delayed = line[position];
                line[position] = x;
                x = delayed;
                if (++position == m_length)
                    position = 0;
            }
            out[n] = x * factor;
        }
        m_meter.ObserveBlock(out, i_frames);
    }
    // With a length of 44, start 40 and 10 frames, the next start is 50 % 44 = 6, where the
    // channel loop also ended.
    if (m_length > 0)
        m_position = int32_t((int64_t(start) + i_frames) % m_length);
    m_meter.EndBlock();
}
