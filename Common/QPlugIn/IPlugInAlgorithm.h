#pragma once
// The DSP algorithm as the process adapter drives it: initialised with the
// instance's channel counts and rate, processing blocks of per-channel float
// buffers, bypassed by a flag, reset and asked for its latency.
//
// Threads: the system starts none. Process runs on the host's render
// thread (or, for an offline pass, on the thread that delivered the pass),
// one call at a time per instance; every other method runs on the host's
// calling thread and never during a Process of the same instance, except
// SetFlag and the parameter setters of the products, which may come while a
// block renders and are therefore plain stores the next block reads.
#include <cstdint>

class IPlugInAlgorithm {
public:
    virtual ~IPlugInAlgorithm() = default;

    // When the instance is made and when its rate or long-history mode
    // changes; never during a render. May allocate: every buffer the render
    // needs is sized here, for any block size.
    virtual void Initialize(int32_t i_inputs, int32_t i_channels, int32_t i_sampleRate, bool i_longHistory) = 0;
    // The host changed the channel counts; as Initialize, never during a
    // render, and may allocate.
    virtual void OnChannelsChanged(int32_t i_inputs, int32_t i_channels) = 0;
    // One block. The terms every implementation keeps:
    // - writes every output sample of channels 0..i_channels-1;
    // - i_frames varies from call to call and may be 0: an empty block
    //   writes nothing and leaves the state as it was;
    // - i_in[c] and i_out[c] may be one buffer (the host renders in place):
    //   each frame's input is read before that frame's output is written;
    //   an input past the instance's channels (a side chain not connected)
    //   may be null;
    // - allocates nothing and makes no system call; takes no lock but the
    //   one the product names for what its editor shares with the render
    //   (the drum tool's sample sets, held briefly on both sides);
    // - runs with the processor's flush-to-zero and denormals-are-zero
    //   modes set by the caller (CDenormalScope), which puts the host's mode
    //   back on return; a non-finite input never reaches a filter state
    //   (DspFiniteInput.h).
    virtual void Process(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) = 0;
    // Per-block analysis hook of offline passes: the same terms as Process;
    // it reads the input and writes no output.
    virtual void Analyze(float** i_in, float** i_out, int32_t i_frames, int32_t i_channels) = 0;
    // Bypass on or off: a plain store, possibly while a block renders; the
    // next block follows it.
    virtual void SetFlag(bool i_bypassed) = 0;
    // Clears all signal state; between renders, never during one. Allocates
    // nothing.
    virtual void Reset() = 0;
    // Latency in samples. These three are reads of values kept, from any
    // thread, without allocation or lock.
    virtual int32_t GetLatency() = 0;
    virtual float GetMinimum() = 0;
    virtual double GetMaximum() = 0;
};
