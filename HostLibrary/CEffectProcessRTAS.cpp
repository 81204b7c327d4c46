#include "HostLibrary/CEffectProcessRTAS.h"

#include "HostLibrary/CDAEError.h"

int32_t CEffectProcessRTAS::Render(const float* const* i_inputs, int32_t i_numInputs, float* const* o_outputs,
                                   int32_t i_numOutputs, int32_t i_frames)
{
    if (!ConnectionsUsable(i_inputs, i_numInputs, o_outputs, i_numOutputs, i_frames))
        return HostErr::kBadParam;
    const int32_t inputs = GetNumInputs();
    const int32_t outputs = GetNumOutputs();
    // Only the slots a process may read are written (its channels and one
    // null past them): clearing all of both tables cost more than the rest
    // of a short block's bookkeeping.
    float* in[c_maxConnections + 1];
    float* out[c_maxConnections + 1];
    in[inputs] = nullptr;
    out[outputs] = nullptr;
    // The side chain is handed on only while it is connected.
    const int32_t passed = (GetSideChainIndex() >= 0 && !IsSideChainConnected()) ? inputs - 1 : inputs;
    for (int32_t i = 0; i < inputs; ++i) {
        SConnection& record = GetInputConnection(i);
        record.buffer = const_cast<float*>(i_inputs[i]);
        record.frames = i_frames;
        in[i] = i < passed ? record.buffer : nullptr;
    }
    for (int32_t i = 0; i < outputs; ++i) {
        SConnection& record = GetOutputConnection(i);
        record.buffer = o_outputs[i];
        record.frames = i_frames;
        out[i] = record.buffer;
    }
    RenderAudio(in, out, i_frames);
    return 0;
}
