#include "Quanbury/CDumDumRTAS.h"

#include <algorithm>
#include <cstring>

void CDumDumRTAS::RenderAudio(float** i_inputs, float** o_outputs, int32_t i_frames)
{
    if (i_frames <= 0 || !i_inputs || !o_outputs)
        return;
    // Every output channel gets its input; an output left unwritten would hold
    // whatever the host's buffer held before.
    const int32_t channels = std::min(GetNumInputs(), GetNumOutputs());
    for (int32_t c = 0; c < channels; ++c) {
        const float* in = i_inputs[c];
        float* out = o_outputs[c];
        if (!in || !out || in == out)
            continue;
        std::memmove(out, in, size_t(i_frames) * sizeof(float));
    }
}
