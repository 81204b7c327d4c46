#pragma once
// The host-CPU processes of the older effects: a host part (THost, a
// CLegacyHost) joined with the library's real-time process.
//
// CLegacyRTAS: the host part runs its own audio loop. The library's render
// (which has checked that the host's buffers cover the process's channels)
// reaches THost::RenderEngine(inputs, outputs, frames) with flush-to-zero and
// denormals-are-zero set for the call and the caller's mode restored on every
// way out.
//
// CLegacyAlgorithmRTAS: the host part is also the effect's algorithm
// (CPlugInAlgorithm); rendering goes through CPlugInRTAS to the algorithm's
// Process, under the same modes. The latency is the host part's in both.
#include <cstdint>

#include "Common/EffectLayerAddon/CPlugInRTAS.h"
#include "Common/QPlugIn/CDenormalScope.h"
#include "HostLibrary/CEffectProcessRTAS.h"

template <class THost>
class CLegacyRTAS : public THost, public CEffectProcessRTAS {
public:
    void RenderAudio(float** i_inputs, float** o_outputs, int32_t i_frames) override
    {
        const CDenormalScope denormals;
        this->RenderEngine(i_inputs, o_outputs, i_frames);
    }
};

template <class THost>
class CLegacyAlgorithmRTAS : public THost, public CPlugInRTAS {
public:
    int32_t GetLatency(int32_t* o_samples) override { return THost::GetLatency(o_samples); }
    using CPlugInRTAS::GetLatency;
};
