#pragma once
// A framework product's host-CPU real-time process: the adapter plus the
// library's host-CPU process part, whose render callback reaches
// RenderAudio once per host block.
#include "Common/QPlugIn/Digidesign/CQProcessAdapter.h"
#include "HostLibrary/CEffectProcessRTAS.h"

class CQProcessAdapterRTAS : public CQProcessAdapter, public CEffectProcessRTAS {
public:
    using CQProcessAdapter::CQProcessAdapter;

    // The algorithm processes the block (one buffer per channel) and its
    // meter cache advances by the frame count. Allocates nothing.
    // Denormals are flushed to zero for the call.
    void RenderAudio(float** i_inputs, float** o_outputs, int32_t i_frames) override;
    // The master bypass number sets the library part's bypassed flag first.
    int32_t SetControlValue(int32_t i_number, int32_t i_value) override;
};
