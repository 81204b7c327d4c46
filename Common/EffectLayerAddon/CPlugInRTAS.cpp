/*
 * Passes the host's render, latency and reset calls on to the DSP algorithm that is part of the
 * same object.
 */
#include "Common/EffectLayerAddon/CPlugInRTAS.h"

#include "Common/QPlugIn/CDenormalScope.h"

void CPlugInRTAS::RenderAudio(float** i_inputs, float** o_outputs, int32_t i_frames)
{
    // It needs a name to live until the function returns; an unnamed temporary would be gone
    // before Process runs.
    const CDenormalScope denormals;
    Process(i_inputs, o_outputs, i_frames, GetNumChannels());
}

int32_t CPlugInRTAS::GetLatency(int32_t* o_samples)
{
    // Through the interface, so the effect's own latency answers.
    IPlugInAlgorithm& algorithm = *this;
    if (o_samples)
        *o_samples = algorithm.GetLatency();
    return 0;
}

int32_t CPlugInRTAS::ResetSignal()
{
    IPlugInAlgorithm& algorithm = *this;
    algorithm.Reset();
    return 0;
}
