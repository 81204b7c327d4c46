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
    RunProcessRender(io_state, process, 2, frames, c_rate);
}

}  // namespace

BENCHMARK(BM_MaximizerProcessStereo)->Arg(64)->Arg(512);
