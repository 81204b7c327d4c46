/*
 * Times a biquad section run sample by sample and a round trip through an up- and downsampler,
 * both fed the same kind of fixed two-sine signal. Each pass sums its outputs and hands the sum to
 * DoNotOptimize, so the compiler cannot drop the work. The processing objects are built before the
 * timed loop and keep their state from pass to pass.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Common/DSP/CBiquadT.h"
#include "Common/DSP/CUpDownSampler.h"

namespace {

std::vector<double> TestSignal(size_t i_count)
{
    std::vector<double> x(i_count);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.01 * double(i)) + 0.25 * std::sin(0.37 * double(i));
    return x;
}

void BM_BiquadBlock(benchmark::State& io_state)
{
    CBiquadT<double> section;
    section.SetCoefficients(0.2, 0.4, 0.2, -0.5, 0.3);
    const std::vector<double> x = TestSignal(size_t(io_state.range(0)));
    for (auto _ : io_state) {
        double sum = 0.0;
        for (double v : x)
            sum += section.Process(v);
        benchmark::DoNotOptimize(sum);
    }
    io_state.SetItemsProcessed(int64_t(io_state.iterations()) * io_state.range(0));
}
BENCHMARK(BM_BiquadBlock)->Arg(64)->Arg(1024);

void BM_UpDownRoundTrip(benchmark::State& io_state)
{
    CUpDownSampler sampler(2, 24, 0.88, true);
    const std::vector<double> x = TestSignal(1024);
    for (auto _ : io_state) {
        double sum = 0.0;
        for (double v : x) {
            // One input yields two upsampled values; both go down again, in order, before the
            // single output is read.
            sampler.PushUpsampleInput(v);
            sampler.PushDownsampleInput(sampler.UpsampleOutput(0));
            sampler.PushDownsampleInput(sampler.UpsampleOutput(1));
            sum += sampler.DownsampleOutput();
        }
        benchmark::DoNotOptimize(sum);
    }
    io_state.SetItemsProcessed(int64_t(io_state.iterations()) * 1024);
}
BENCHMARK(BM_UpDownRoundTrip);

}  // namespace
