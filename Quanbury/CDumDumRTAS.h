#pragma once
// The placeholder's process: passes every channel through unchanged.
#include "HostLibrary/CEffectProcessRTAS.h"

class CDumDumRTAS : public CEffectProcessRTAS {
public:
    void RenderAudio(float** i_inputs, float** o_outputs, int32_t i_frames) override;
};
