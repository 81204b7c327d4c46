#include "Common/QPlugIn/Digidesign/CQProcessAdapterRTAS.h"

#include "Common/QPlugIn/CPlugInAlgorithm.h"

void CQProcessAdapterRTAS::RenderAudio(float** i_inputs, float** o_outputs, int32_t i_frames)
{
    CPlugInAlgorithm* algorithm = GetAlgorithm();
    if (!algorithm)
        return;
    algorithm->Process(i_inputs, o_outputs, i_frames, GetNumChannels());
    algorithm->PushBlock(i_frames);
}
