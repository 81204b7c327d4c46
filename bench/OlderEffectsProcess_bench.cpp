// The distortion pedal's and the tape saturation's host-CPU processes
// rendering as the host calls them (the library's render with its
// processor-mode guard, the host part's loop and its meter), mono, in frames
// per second and as a multiple of real time ("xRealTime"), beside the
// equaliser's. Both run at their default settings: the distortion pedal with
// no feedback suppression, so with its feedback loop on, as
// BM_DistortionMono (not BM_DistortionMonoLoopOff) runs its engine.
#include "Effects/Distortion/CDistortionRTAS.h"
#include "Effects/TapeSaturation/CTapeToneRTAS.h"
#include "HostLibrary/CEffectTypeRTAS.h"

#include "bench/ProcessRenderLoop.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

template <class TProcess>
void RenderMono(benchmark::State& io_state, uint32_t i_typeID, uint32_t i_productID)
{
    const int32_t frames = int32_t(io_state.range(0));
    const int32_t rate = int32_t(io_state.range(1));
    CEffectTypeRTAS type(i_typeID, i_productID, 64);
    type.DefineStemFormats(0, 0, 0);
    TProcess process;
    process.SetUpFromType(type, rate);
    process.InitializeEffect();
    RunProcessRender(io_state, process, 1, frames, rate);
}

void BM_DistortionProcessMono(benchmark::State& io_state)
{
    RenderMono<CDistortionRTAS>(io_state, CDistortionRTAS::c_typeID, CDistortionRTAS::c_productID);
}

void BM_TapeToneProcessMono(benchmark::State& io_state)
{
    RenderMono<CTapeToneRTAS>(io_state, CTapeToneRTAS::c_typeID, CTapeToneRTAS::c_productID);
}

}  // namespace

// Frames per block, host rate.
BENCHMARK(BM_DistortionProcessMono)->ArgsProduct({{64, 512}, {48000, 96000}});
BENCHMARK(BM_TapeToneProcessMono)->ArgsProduct({{64, 512}, {48000}});
