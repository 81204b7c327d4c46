#pragma once
// The timed loop of a host-CPU process benchmark: the library's render of
// successive blocks of continuous noise (bench/ContinuousSignal.h), one block
// per iteration, counted in frames per second and as a multiple of real time
// ("xRealTime") at the given rate.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "HostLibrary/CEffectProcessRTAS.h"
#include "bench/ContinuousSignal.h"

inline void RunProcessRender(benchmark::State& io_state, CEffectProcessRTAS& io_process, int32_t i_channels,
                             int32_t i_frames, int32_t i_rate)
{
    CContinuousSignal signal(i_channels, i_frames);
    std::vector<std::vector<float>> out(static_cast<size_t>(i_channels), std::vector<float>(static_cast<size_t>(i_frames)));
    std::vector<float*> outputs;
    for (auto& channel : out)
        outputs.push_back(channel.data());
    for (auto _ : io_state) {
        io_process.Render(signal.ConstBlocks(), i_channels, outputs.data(), i_channels, i_frames);
        benchmark::DoNotOptimize(outputs[0]);
        benchmark::ClobberMemory();
        signal.Advance();
    }
    const double total = double(io_state.iterations()) * double(i_frames);
    io_state.SetItemsProcessed(int64_t(total));
    io_state.counters["xRealTime"] = benchmark::Counter(total / double(i_rate), benchmark::Counter::kIsRate);
}
