#pragma once
// The DSP algorithm as the process adapter drives it: initialised with the
// instance's channel counts and rate, processing blocks of per-channel float
// buffers, bypassed by a flag, reset and asked for its latency.
#include <cstdint>

class IPlugInAlgorithm {
public:
    virtual ~IPlugInAlgorithm() = default;

    virtual void Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory) = 0;
    virtual void OnChannelsChanged(int32_t i_inputs, int32_t i_channels) = 0;
    // Must write every output sample of channels 0..i_channels-1.
    virtual void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) = 0;
    // Per-block analysis hook of offline passes.
    virtual void Analyze(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) = 0;
    virtual void SetFlag(bool i_bypassed) = 0;
    // Clears all signal state.
    virtual void Reset() = 0;
    // Latency in samples.
    virtual int32_t GetLatency() = 0;
    virtual float GetMinimum() = 0;
    virtual double GetMaximum() = 0;
};
