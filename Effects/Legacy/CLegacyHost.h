#pragma once
// The host part of an older effect: its effect class (TEffect, derived from
// CLegacyEffect) with the engine that runs on the host CPU. It owns the
// engine's state and buffers; the host-CPU process (CLegacyRTAS or
// CLegacyAlgorithmRTAS) joins it with the library's real-time process.
//
// A product derives its host part from CLegacyHost<its effect class> and
// fills in:
//  - InitializeEngine: runs after the effect's InitializeEffect; clears the
//    engine, applies every control in the engine's fixed order
//    (ApplyControls), allocates its buffers (owned by members, so that
//    destroying the process frees them) and designs its kernels;
//  - EngineLatency: the engine's delay in samples, a function of the sample
//    rate only, so the host may ask before the first render;
//  - ReadEngineMeters: one value (0..2147483647) and one clip byte per meter,
//    the peak since the previous read, handed over as CLegacyPeakMeter does;
//  - the effect's engine setters (plain stores the loop reads);
//  - for CLegacyRTAS, RenderEngine(inputs, outputs, frames): the audio loop
//    over the host's buffers (the products check their input for non-finite
//    samples there, before any filter state sees it).
#include <cstdint>

#include "Effects/Legacy/CLegacyEffect.h"

template <class TEffect>
class CLegacyHost : public TEffect {
public:
    int32_t InitializeEffect() override
    {
        if (const int32_t status = TEffect::InitializeEffect())
            return status;
        return InitializeEngine();
    }

    void GetMeters(int32_t* o_values, char* o_clips) override
    {
        if (o_values && o_clips)
            ReadEngineMeters(o_values, o_clips);
    }
    using TEffect::GetMeters;

    int32_t GetLatency(int32_t* o_samples) override
    {
        if (o_samples)
            *o_samples = EngineLatency();
        return 0;
    }

protected:
    virtual int32_t InitializeEngine() = 0;
    virtual int32_t EngineLatency() const = 0;
    virtual void ReadEngineMeters(int32_t* o_values, char* o_clips) = 0;
};
