// The equaliser's host-CPU process rendering as the host calls it (the
// library's render callback, the adapter with its processor-mode guard, the
// algorithm and the meter cache), at 48 kHz mono, in frames per second and
// as a multiple of real time ("xRealTime").
#include "Effects/Equaliser/CNB7RTAS.h"
#include "bench/ProcessRenderLoop.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeRTAS.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t c_rate = 48000;

void BM_NB7ProcessMono(benchmark::State& io_state)
{
    CEffectTypeRTAS type(zovud::FourCC("eqAS"), zovud::FourCC("3beq"), 1);
    type.DefineStemFormats(0, 0, 0);
    CNB7RTAS process;
    process.SetUpFromType(type, c_rate);
    process.InitializeEffect();
    const int32_t frames = int32_t(io_state.range(0));
    RunProcessRender(io_state, process, 1, frames, c_rate);
}

}  // namespace

BENCHMARK(BM_NB7ProcessMono)->Arg(64)->Arg(512);
