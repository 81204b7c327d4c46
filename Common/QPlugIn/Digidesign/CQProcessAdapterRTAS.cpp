/*
 * Runs each host block through the instance's algorithm, then advances its meters, and mirrors the
 * master bypass control into the library's flag.
 */
#include "Common/QPlugIn/Digidesign/CQProcessAdapterRTAS.h"

#include "Common/QPlugIn/CDenormalScope.h"
#include "Common/QPlugIn/CPlugInAlgorithm.h"

void CQProcessAdapterRTAS::RenderAudio(float** i_inputs, float** o_outputs, int32_t i_frames)
{
    CPlugInAlgorithm* algorithm = GetAlgorithm();
    if (!algorithm)
        return;
    const CDenormalScope flush;
    algorithm->Process(i_inputs, o_outputs, i_frames, GetNumChannels());
    algorithm->PushBlock(i_frames);
}

int32_t CQProcessAdapterRTAS::SetControlValue(int32_t i_number, int32_t i_value)
{
    // Any value above 0 means bypassed; the number still goes on to the adapter like every other.
    if (IsMasterBypassNumber(i_number))
        SetBypassed(i_value > 0);
    return CQProcessAdapter::SetControlValue(i_number, i_value);
}
