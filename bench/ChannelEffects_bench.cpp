// Render cost of the equaliser, the compressor and the sibilance reducer at 48 kHz, in frames per
// second and as a multiple of real time ("xRealTime"), next to the base
// algorithm's metered copy of the same blocks.
#include "Common/QPlugIn/CPlugInAlgorithm.h"
#include "Effects/Compressor/CPK4Algorithm.h"
#include "Effects/Equaliser/CNB7Algorithm.h"
#include "Effects/SibilanceReducer/CIxOrnelAlgorithm.h"

#include <benchmark/benchmark.h>

#include "bench/ContinuousSignal.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t c_rate = 48000;

class CCopy : public CPlugInAlgorithm {
public:
    void Reset() override {}
    int32_t GetLatency() override { return 0; }
};

void Render(benchmark::State& io_state, IPlugInAlgorithm& io_algorithm, CMeterCache& io_meters, int32_t i_channels)
{
    const int32_t frames = int32_t(io_state.range(0));
    // One channel more than the effect's, as a host hands a side chain.
    CContinuousSignal signal(i_channels + 1, frames);
    std::vector<std::vector<float>> out(static_cast<size_t>(i_channels), std::vector<float>(static_cast<size_t>(frames)));
    std::vector<float*> outPointers;
    for (auto& channel : out)
        outPointers.push_back(channel.data());
    for (auto _ : io_state) {
        io_algorithm.Process(signal.Blocks(), outPointers.data(), frames, i_channels);
        io_meters.PushBlock(frames);
        benchmark::DoNotOptimize(outPointers.data());
        benchmark::ClobberMemory();
        signal.Advance();
    }
    const double total = double(io_state.iterations()) * double(frames);
    io_state.SetItemsProcessed(int64_t(total));
    io_state.counters["xRealTime"] = benchmark::Counter(total / double(c_rate), benchmark::Counter::kIsRate);
}

void BM_BaseCopyMono(benchmark::State& io_state)
{
    CCopy algorithm;
    algorithm.Initialize(1, 1, c_rate, false);
    Render(io_state, algorithm, algorithm, 1);
}

void BM_EqualiserMono(benchmark::State& io_state)
{
    CNB7Algorithm eq;
    eq.Initialize(1, 1, c_rate, false);
    eq.SetBass(6.0);
    eq.SetMid(-3.0);
    eq.SetTreble(4.0);
    Render(io_state, eq, eq, 1);
}

void BM_CompressorMono(benchmark::State& io_state)
{
    CPK4Algorithm compressor;
    compressor.Initialize(1, 1, c_rate, false);
    compressor.SetCompress(3.0);
    Render(io_state, compressor, compressor, 1);
}

void BM_CompressorStereo(benchmark::State& io_state)
{
    CPK4Algorithm compressor;
    compressor.Initialize(2, 2, c_rate, false);
    compressor.SetCompress(3.0);
    Render(io_state, compressor, compressor, 2);
}

// The reducer as its process sets it up (Reduction 20), with the band split
// off (two kernels per sample) or on (three).
void SibilanceReducer(benchmark::State& io_state, bool i_split)
{
    CIxOrnelAlgorithm reducer;
    reducer.Initialize(1, 1, c_rate, false);
    reducer.Reset();
    reducer.SetFrequency(6000.0);
    reducer.SetBandSplit(i_split);
    reducer.SetGainSmoothing(0.003);
    reducer.SetReductionAmount(100.0);
    reducer.SetDryWet(1.0);
    reducer.SetResponse(CIxOrnelAlgorithm::e_responseV);
    reducer.SetDetectorSpeed(0.003);
    reducer.SetOutputGain(1.0);
    Render(io_state, reducer, reducer, 1);
}

void BM_SibilanceReducerMono(benchmark::State& io_state)
{
    SibilanceReducer(io_state, false);
}

void BM_SibilanceReducerSplitMono(benchmark::State& io_state)
{
    SibilanceReducer(io_state, true);
}

}  // namespace

// Frames per block.
BENCHMARK(BM_BaseCopyMono)->Arg(64)->Arg(512);
BENCHMARK(BM_EqualiserMono)->Arg(64)->Arg(512);
BENCHMARK(BM_CompressorMono)->Arg(64)->Arg(512);
BENCHMARK(BM_CompressorStereo)->Arg(64)->Arg(512);
BENCHMARK(BM_SibilanceReducerMono)->Arg(64)->Arg(512);
BENCHMARK(BM_SibilanceReducerSplitMono)->Arg(64)->Arg(512);
