// The limiter's host-CPU process rendering as the host calls it (the
// library's render with its processor-mode guard and the engine's loop), at
// 48 kHz stereo, in frames per second and as a multiple of real time
// ("xRealTime"), beside the equaliser's process.
#include "Effects/Limiter/CMaximizerRtas_Stereo.h"
#include "bench/ProcessRenderLoop.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostLibrary/CPluginControl_Continuous.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t c_rate = 48000;

void BM_MaximizerProcessStereo(benchmark::State& io_state)
{
    CEffectTypeRTAS type(zovud::FourCC("qj2R"), zovud::FourCC("jq11"), 2);
    type.DefineStemFormats(1, 1, 0);
    CMaximizerRtas_Stereo process;
    process.SetUpFromType(type, c_rate);
    process.InitializeEffect();
    // Threshold -12 dB: the material is limited most of the time.
    auto* threshold = dynamic_cast<CPluginControl_Continuous*>(process.GetControl(1));
    process.SetControlValue(1, threshold->ContinuousToLong(std::pow(10.0, -12.0 / 20.0)));
    const int32_t frames = int32_t(io_state.range(0));
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int32_t k = 0; k < frames; ++k) {
        left[size_t(k)] = float(0.7 * std::sin(0.031 * double(k)) + 0.2 * std::sin(0.77 * double(k)));
        right[size_t(k)] = float(0.6 * std::sin(0.023 * double(k)) + 0.3 * std::sin(0.91 * double(k)));
    }
    std::vector<float> outL(left.size()), outR(left.size());
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    RunProcessRender(io_state, process, inputs, outputs, 2, frames, c_rate);
}

}  // namespace

BENCHMARK(BM_MaximizerProcessStereo)->Arg(64)->Arg(512);
