// The compressor's host-CPU process rendering as the host calls it (the
// library's render callback, the adapter with its processor-mode guard, the
// algorithm and the meter cache), at 48 kHz mono with compress 8, with and
// without a connected side chain, in frames per second and as a multiple of
// real time ("xRealTime"); compare with BM_NB7ProcessMono.
#include "Common/Controls/QPluginControl_Continuous.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Effects/Compressor/CPK4RTAS.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "bench/ContinuousSignal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t c_rate = 48000;

void RenderPK4(benchmark::State& io_state, bool i_sideChain)
{
    CEffectTypeRTAS type(zovud::FourCC("k4R1"), zovud::FourCC("qpk4"), 2);
    type.DefineStemFormats(0, 0, 1);
    CPK4RTAS process;
    process.SetUpFromType(type, c_rate);
    process.InitializeEffect();
    const QPluginControl_Continuous* compress = process.GetPlugInShell()->GetContinuousControl(0);
    process.SetControlValue(1, compress->ValueToNormalized(8.0));
    if (i_sideChain)
        process.SideChainConnected();
    const int32_t frames = int32_t(io_state.range(0));
    // The input and the key: two channels of continuous noise.
    CContinuousSignal signal(2, frames);
    std::vector<float> out(static_cast<size_t>(frames));
    float* outputs[1] = {out.data()};
    for (auto _ : io_state) {
        process.Render(signal.ConstBlocks(), 2, outputs, 1, frames);
        benchmark::DoNotOptimize(outputs[0]);
        benchmark::ClobberMemory();
        signal.Advance();
    }
    const double total = double(io_state.iterations()) * double(frames);
    io_state.SetItemsProcessed(int64_t(total));
    io_state.counters["xRealTime"] = benchmark::Counter(total / double(c_rate), benchmark::Counter::kIsRate);
}

void BM_PK4ProcessMono(benchmark::State& io_state)
{
    RenderPK4(io_state, false);
}

void BM_PK4ProcessMonoSideChain(benchmark::State& io_state)
{
    RenderPK4(io_state, true);
}

}  // namespace

BENCHMARK(BM_PK4ProcessMono)->Arg(64)->Arg(512);
BENCHMARK(BM_PK4ProcessMonoSideChain)->Arg(64)->Arg(512);
