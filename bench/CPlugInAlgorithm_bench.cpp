// Cost per frame of the base algorithm's pass-through with metering against
// a plain copy of the same buffers.
#include "Common/QPlugIn/CPlugInAlgorithm.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {
// Overrides just these two methods, so the timed Process and PushBlock are the inherited ones.
class CPassThrough : public CPlugInAlgorithm {
public:
    void Reset() override {}
    int32_t GetLatency() override { return 0; }
};

// The pointer lists refer to storage owned by in and out. A copied Buffers would still point into
// the original, and resizing a channel could leave its pointer dangling.
struct Buffers {
    Buffers(int32_t i_channels, int32_t i_frames)
        : in(size_t(i_channels), std::vector<float>(size_t(i_frames))),
          out(size_t(i_channels), std::vector<float>(size_t(i_frames)))
    {
        // A repeatable pattern from -1.00 to 0.99 that differs between channels: c = 1, k = 5
        // gives 196 % 200 - 100 = 96, so 0.96.
        for (int32_t c = 0; c < i_channels; ++c) {
            for (int32_t k = 0; k < i_frames; ++k)
                in[size_t(c)][size_t(k)] = float((k * 37 + c * 11) % 200 - 100) / 100.0f;
            inPointers.push_back(in[size_t(c)].data());
            outPointers.push_back(out[size_t(c)].data());
        }
    }
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;
};

void BM_PassThroughWithMeters(benchmark::State& io_state)
{
    const int32_t channels = int32_t(io_state.range(0));
    const int32_t frames = int32_t(io_state.range(1));
    CPassThrough algorithm;
    algorithm.Initialize(channels, channels, 44100, false);
    Buffers buffers(channels, frames);
    for (auto _ : io_state) {
        algorithm.Process(buffers.inPointers.data(), buffers.outPointers.data(), frames, channels);
        algorithm.PushBlock(frames);
        benchmark::DoNotOptimize(buffers.outPointers.data());
        // DoNotOptimize is given just the pointer array; the clobber makes the compiler treat the
        // samples behind it as read, so their writes stay.
        benchmark::ClobberMemory();
    }
    io_state.SetItemsProcessed(io_state.iterations() * frames);
}

// The baseline: same buffers and barriers, without the algorithm.
void BM_PlainMemcpy(benchmark::State& io_state)
{
    const int32_t channels = int32_t(io_state.range(0));
    const int32_t frames = int32_t(io_state.range(1));
    Buffers buffers(channels, frames);
    for (auto _ : io_state) {
        for (int32_t c = 0; c < channels; ++c)
            std::memcpy(buffers.outPointers[size_t(c)], buffers.inPointers[size_t(c)], size_t(frames) * sizeof(float));
        benchmark::DoNotOptimize(buffers.outPointers.data());
        benchmark::ClobberMemory();
    }
    // Items are frames, not samples: eight channels of 1024 count as 1024.
    io_state.SetItemsProcessed(io_state.iterations() * frames);
}
} // namespace

// Channels, frames per block: mono, stereo and 7.1 at typical host blocks.
BENCHMARK(BM_PassThroughWithMeters)->Args({1, 512})->Args({2, 64})->Args({2, 512})->Args({8, 1024});
// Keep these sizes equal to the list above, so that each case has its counterpart.
BENCHMARK(BM_PlainMemcpy)->Args({1, 512})->Args({2, 64})->Args({2, 512})->Args({8, 1024});
