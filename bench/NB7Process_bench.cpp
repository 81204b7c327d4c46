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
    std::vector<float> in(static_cast<size_t>(frames)), out(static_cast<size_t>(frames));
    for (int32_t k = 0; k < frames; ++k)
        in[size_t(k)] = float(0.7 * std::sin(0.031 * double(k)) + 0.2 * std::sin(0.77 * double(k)));
    const float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    RunProcessRender(io_state, process, inputs, outputs, 1, frames, c_rate);
}

}  // namespace

BENCHMARK(BM_NB7ProcessMono)->Arg(64)->Arg(512);
