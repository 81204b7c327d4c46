#pragma once
// The legacy probe's host part of the kind that runs its own audio loop (as
// the distortion pedal's, the tape saturation's and the limiter's do): the
// probe's gain and mode after a delay line of one millisecond's samples
// (rate / 1000, rounded down) per channel, allocated when the engine is set
// up and freed with the process. Its input passes DspFiniteInput before it
// enters the line.
#include <cstdint>
#include <memory>

#include "Effects/LegacyProbe/CLegacyProbeHostBase.h"

class CLegacyProbeDelayHost : public CLegacyProbeHostBase {
public:
    CLegacyProbeDelayHost();
    ~CLegacyProbeDelayHost() override;

    // The audio loop over the host's buffers (every output channel; an
    // output without an input gets silence through the line).
    void RenderEngine(float** i_inputs, float** o_outputs, int32_t i_frames);

    // Samples the line holds per channel (0 before set-up).
    int32_t GetDelayLength() const { return m_length; }
    // The line's storage, for tests that watch its life.
    const float* GetDelayStorage() const { return m_lines.get(); }

protected:
    int32_t InitializeEngine() override;
    int32_t EngineLatency() const override { return CEffectProcess::GetSampleRate() / 1000; }

private:
    std::unique_ptr<float[]> m_lines;  // m_channels lines of m_length samples
    int32_t m_channels = 0;
    int32_t m_length = 0;
    int32_t m_position = 0;
};
