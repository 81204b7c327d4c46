// The whole host-CPU render path of a framework instance: the library's
// render callback, the process adapter (processor mode set and restored),
// the base algorithm and its meter cache, as the host calls it block by
// block. Reported as frames per second and as a multiple of real time for
// stereo at 48 kHz.
//
// And the same through the loaded bundle, as a workstation drives it: the
// equaliser's host-CPU type rendered block by block through the host
// simulator's instance, so the bundle's render entry and everything behind
// it are counted. Block 64 against block 512 shows the per-block cost.
//
// The two block sizes run as separate benchmarks, so a machine whose speed
// drifts between them (a shared or virtual one) blurs their ratio by several
// per cent. BM_BundleBlockCost renders the same 512 frames both ways in
// every iteration, one after the other, and reports the cost per frame of
// blocks of 64 over that of one block of 512 ("block64_over_512"), so the
// drift falls on both sides alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include <memory>
#include <vector>

#include "HostABI/FourCC.h"
#include "HostLibrary/CEffectProcessRTAS.h"
#include "HostLibrary/CEffectTypeRTAS.h"
#include "HostSim/Host.h"
#include "HostSim/Instance.h"
#include "Platform/HostServices.h"
#include "Quanbury/TestProduct/CTestProductProcess.h"
#include "bench/ContinuousSignal.h"

namespace {

constexpr double c_rate = 48000.0;

void BM_HostRenderPath(benchmark::State& io_state)
{
    zovud::SetHostInterface(nullptr);
    const int32_t frames = int32_t(io_state.range(0));
    CEffectTypeRTAS stereo(zovud::FourCC("bnS1"), zovud::FourCC("bnch"), 0);
    stereo.DefineStemFormats(1, 1, 0);
    std::unique_ptr<CEffectProcess> process(CTestProductRTAS::Create());
    process->SetUpFromType(stereo, int32_t(c_rate));
    if (process->InitializeEffect() != 0) {
        io_state.SkipWithError("initialisation failed");
        return;
    }
    auto* render = dynamic_cast<CEffectProcessRTAS*>(process.get());
    CContinuousSignal signal(2, frames);
    std::vector<std::vector<float>> out(2, std::vector<float>(size_t(frames)));
    float* outputs[2] = {out[0].data(), out[1].data()};
    for (auto _ : io_state) {
        render->Render(signal.ConstBlocks(), 2, outputs, 2, frames);
        benchmark::DoNotOptimize(outputs[0]);
        benchmark::ClobberMemory();
        signal.Advance();
    }
    io_state.SetItemsProcessed(io_state.iterations() * frames);
    io_state.counters["frames_per_second"] =
        benchmark::Counter(double(io_state.iterations()) * frames, benchmark::Counter::kIsRate);
    io_state.counters["x_realtime_48k_stereo"] =
        benchmark::Counter(double(io_state.iterations()) * frames / c_rate, benchmark::Counter::kIsRate);
}

// The equaliser's host-CPU type in the loaded bundle, as a workstation
// makes it; Open skips the benchmark when the bundle cannot be loaded.
struct SBundleEqualiser {
    hostsim::Host host;
    std::unique_ptr<hostsim::Instance> instance;

    bool Open(benchmark::State& io_state)
    {
        try {
            host.Load();
            host.SetSampleRate(int32_t(c_rate));
            instance = host.CreateInstance(zovud::FourCC("eqAS"));
            return true;
        } catch (const std::exception& error) {
            io_state.SkipWithError(error.what());
            return false;
        }
    }
};

void BM_BundleRenderPath(benchmark::State& io_state)
{
    const int32_t frames = int32_t(io_state.range(0));
    SBundleEqualiser bundle;
    if (!bundle.Open(io_state))
        return;
    hostsim::Instance* const instance = bundle.instance.get();
    CContinuousSignal signal(1, frames);
    std::vector<float> out(static_cast<size_t>(frames));
    std::vector<const float*> inputs = signal.BlockVector();
    const std::vector<float*> outputs{out.data()};
    for (auto _ : io_state) {
        if (instance->Render(inputs, outputs, frames) != 0) {
            io_state.SkipWithError("render failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        signal.Advance();
        inputs[0] = signal.ConstBlocks()[0];
    }
    io_state.SetItemsProcessed(io_state.iterations() * frames);
    io_state.counters["xRealTime"] =
        benchmark::Counter(double(io_state.iterations()) * frames / c_rate, benchmark::Counter::kIsRate);
}

void BM_BundleBlockCost(benchmark::State& io_state)
{
    constexpr int32_t c_long = 512;
    constexpr int32_t c_short = 64;
    SBundleEqualiser bundle;
    if (!bundle.Open(io_state))
        return;
    hostsim::Instance* const instance = bundle.instance.get();
    // Each half of an iteration renders the next 512 frames of continuous
    // noise, so neither sees a block it has seen before.
    CContinuousSignal signal(1, c_long);
    std::vector<float> out(size_t{c_long});
    // The host's channel tables are made before timing, as a host keeps them.
    constexpr int32_t c_blocks = c_long / c_short;
    std::vector<std::vector<const float*>> shortInputs(size_t{c_blocks}, std::vector<const float*>(1));
    std::vector<std::vector<float*>> shortOutputs;
    for (int32_t b = 0; b < c_blocks; ++b)
        shortOutputs.push_back({out.data() + b * c_short});
    std::vector<const float*> inputs(1);
    const std::vector<float*> outputs{out.data()};
    using Clock = std::chrono::steady_clock;
    Clock::duration shortBlocks{}, longBlock{};
    bool failed = false;
    for (auto _ : io_state) {
        for (int32_t b = 0; b < c_blocks; ++b)
            shortInputs[size_t(b)][0] = signal.ConstBlocks()[0] + b * c_short;
        signal.Advance();
        inputs[0] = signal.ConstBlocks()[0];
        signal.Advance();
        const Clock::time_point start = Clock::now();
        for (int32_t b = 0; b < c_blocks; ++b)
            failed |= instance->Render(shortInputs[size_t(b)], shortOutputs[size_t(b)], c_short) != 0;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        const Clock::time_point middle = Clock::now();
        failed |= instance->Render(inputs, outputs, c_long) != 0;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        const Clock::time_point end = Clock::now();
        shortBlocks += middle - start;
        longBlock += end - middle;
    }
    if (failed) {
        io_state.SkipWithError("render failed");
        return;
    }
    io_state.SetItemsProcessed(io_state.iterations() * 2 * c_long);
    io_state.counters["block64_over_512"] = double(shortBlocks.count()) / double(longBlock.count());
}

} // namespace

BENCHMARK(BM_HostRenderPath)->Arg(64)->Arg(1024);
BENCHMARK(BM_BundleRenderPath)->Arg(64)->Arg(512);
BENCHMARK(BM_BundleBlockCost);
