#include "HostLibrary/CEffectProcessRTAS.h"

#include "HostLibrary/CDAEError.h"

int32_t CEffectProcessRTAS::Render(const float* const* i_inputs, int32_t i_numInputs, float* const* o_outputs,
                                   int32_t i_numOutputs, int32_t i_frames)
{
    // The base is virtual: reached once here rather than at every use below.
    CEffectProcess& process = *this;
    if (!process.ConnectionsUsable(i_inputs, i_numInputs, o_outputs, i_numOutputs, i_frames))
        return HostErr::kBadParam;
    const int32_t inputs = process.GetNumInputs();
    const int32_t outputs = process.GetNumOutputs();
    // Both counts are at most c_maxConnections (the type's channels are cut
    // to it), so the records are reached from the first without a check each.
    SConnection* const inRecords = &process.GetInputConnection(0);
    SConnection* const outRecords = &process.GetOutputConnection(0);
    // Only the slots a process may read are written (its channels and one
    // null past them): clearing all of both tables cost more than the rest
    // of a short block's bookkeeping.
    float* in[c_maxConnections + 1];
    float* out[c_maxConnections + 1];
    in[inputs] = nullptr;
    out[outputs] = nullptr;
    // The side chain is handed on only while it is connected.
    const int32_t passed =
        (process.GetSideChainIndex() >= 0 && !process.IsSideChainConnected()) ? inputs - 1 : inputs;
    for (int32_t i = 0; i < inputs; ++i) {
        float* const buffer = const_cast<float*>(i_inputs[i]);
        inRecords[i] = {buffer, i_frames};
        in[i] = i < passed ? buffer : nullptr;
    }
    for (int32_t i = 0; i < outputs; ++i) {
        outRecords[i] = {o_outputs[i], i_frames};
        out[i] = o_outputs[i];
    }
    RenderAudio(in, out, i_frames);
    return 0;
}
