#pragma once
// What the plug-in object and the samples chunk ask of the replacement
// sample sets: the four playback settings, a set's refresh after an import,
// and the loaded samples as the samples chunk lists them. The plug-in object
// holds the sets through this (its own `CKBXSamples`, or others connected to
// it).
#include <cstdint>
#include <vector>

#include "PQM/Source/Chunks/KbxSamplesChunk.h"

class IKbxSampleSets {
public:
    virtual ~IKbxSampleSets() = default;

    // 0 = loudest layer .. 1 = softest.
    virtual void SetLayerPosition(float i_position) = 0;
    virtual void SetPlaybackMode(int32_t i_mode) = 0;
    virtual void SetLayerBlending(int32_t i_blending) = 0;
    virtual void SetIntervalSpacing(float i_spacing) = 0;
    virtual void RefreshSet(int32_t i_set) = 0;
    // Every loaded sample, set by set and loudest layer first, taken under
    // the sets' lock.
    virtual std::vector<SKbxLoadedSample> ListLoadedSamples() = 0;
};
