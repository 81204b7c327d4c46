// The tape delay's host-CPU process rendering as the host calls it (the
// library's render callback, the processor-mode guard, the MIDI event split
// and the engine), mono, in frames per second and as a multiple of real time
// ("xRealTime"), at each over-sampling of its saturation (3x at 48 kHz, 2x at
// 96 kHz, 1x at 192 kHz), in mode Retro with feedback.
#include "Effects/TapeDelay/CTapeDelayRTAS.h"
#include "HostABI/FourCC.h"
#include "bench/ProcessRenderLoop.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CPluginControl_Continuous.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_TapeDelayProcessMono(benchmark::State& io_state)
{
    const int32_t frames = int32_t(io_state.range(0));
    const int32_t rate = int32_t(io_state.range(1));
    CEffectTypeRTAS type(zovud::FourCC("wqR1"), zovud::FourCC("wqX3"), 16);
    type.DefineStemFormats(0, 0, 0);
    CTapeDelayRTAS process;
    process.SetUpFromType(type, rate);
    process.InitializeEffect();
    const auto* feedback = static_cast<const CPluginControl_Continuous*>(process.GetControl(CTapeDelay::e_feedback));
    process.SetControlValue(CTapeDelay::e_feedback, feedback->ContinuousToLong(6.0));
    RunProcessRender(io_state, process, 1, frames, rate);
    // Time a frame, the figure bench/TapeDelayFloor_bench.cpp gives for the
    // path's arithmetic alone.
    io_state.counters["frame"] = benchmark::Counter(double(io_state.iterations()) * double(frames),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_TapeDelayProcessMono)->Args({512, 48000})->Args({512, 96000})->Args({512, 192000});
