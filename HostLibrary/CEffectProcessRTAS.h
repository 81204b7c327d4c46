#pragma once
// A host-CPU real-time process: the host's render call fills the connection
// records and reaches RenderAudio with one buffer per channel.
#include "HostLibrary/CEffectProcess.h"

class CEffectProcessRTAS : public virtual CEffectProcess {
public:
    // One host block: input buffers (the inputs, then the side chain when one
    // is connected), output buffers, frame count.
    virtual void RenderAudio(float** i_inputs, float** o_outputs, int32_t i_frames) = 0;

    // The library's render callback. The host must hand at least the process's
    // channels (extra ones are ignored) and, for a non-empty block, no null
    // buffer; anything else answers -7401 and renders nothing. Allocates
    // nothing.
    int32_t Render(const float* const* i_inputs, int32_t i_numInputs, float* const* o_outputs,
                   int32_t i_numOutputs, int32_t i_frames);

    CEffectProcessRTAS* AsRenderProcess() override { return this; }

    // The master bypass as the library's host-CPU part keeps it.
    void SetBypassed(bool i_bypassed) { m_bypassed = i_bypassed; }
    bool IsBypassed() const { return m_bypassed; }

private:
    bool m_bypassed = false;
};
