#pragma once
// The host-CPU process of an older effect that is its own DSP algorithm: the
// library's real-time process joined with CPlugInAlgorithm (a virtual base,
// so that an effect's host part, which also derives from it, shares the one
// algorithm). The host's render call reaches the algorithm's Process with
// denormals flushed; the host's latency query answers the algorithm's latency.
#include <cstdint>

#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "HostLibrary/CEffectProcessRTAS.h"

class CPlugInRTAS : public CEffectProcessRTAS, public virtual CPlugInAlgorithm {
public:
    CPlugInRTAS() = default;
    ~CPlugInRTAS() override = default;

    // Processes the block with the process's channel count, flush-to-zero and
    // denormals-are-zero set for the call and the caller's mode restored on
    // every way out. No meter block is pushed. Allocates nothing.
    void RenderAudio(float** i_inputs, float** o_outputs, int32_t i_frames) override;

    // The library's latency query: writes the algorithm's latency in
    // samples; answers 0.
    int32_t GetLatency(int32_t* o_samples) override;
    using CPlugInAlgorithm::GetLatency;

    // The host's playback start: the algorithm's Reset.
    int32_t ResetSignal() override;
};
