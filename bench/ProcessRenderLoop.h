#pragma once
// The timed loop of a host-CPU process benchmark: the library's render of
// one block of fixed input per iteration, counted in frames per second and
// as a multiple of real time ("xRealTime") at the given rate.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "HostLibrary/CEffectProcessRTAS.h"

inline void RunProcessRender(benchmark::State& io_state, CEffectProcessRTAS& io_process, const float* const* i_inputs,
                             float* const* o_outputs, int32_t i_channels, int32_t i_frames, int32_t i_rate)
{
    for (auto _ : io_state) {
        io_process.Render(i_inputs, i_channels, o_outputs, i_channels, i_frames);
        benchmark::DoNotOptimize(o_outputs[0]);
        benchmark::ClobberMemory();
    }
    const double total = double(io_state.iterations()) * double(i_frames);
    io_state.SetItemsProcessed(int64_t(total));
    io_state.counters["xRealTime"] = benchmark::Counter(total / double(i_rate), benchmark::Counter::kIsRate);
}
