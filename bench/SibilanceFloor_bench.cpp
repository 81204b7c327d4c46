// The least the sibilance reducer can take a sample, to set beside the
// engine's own (BM_SibilanceReducerMono/512, whose "items" are the same
// samples).
//
// Each sample needs its detector and weighting kernels: two dot products of
// the kernel length (70 taps at 48 kHz) over the newest samples, 140
// multiply-adds, each product exact and every sum rounded in its fixed order.
// BM_SibilanceKernelFloor runs the engine's own kernel pass alone (both
// kernels together, built as the same clones) over chunks of 512 samples of
// continuous noise, with taps of the engine's form (single-precision values
// held in doubles). The detection's envelopes, roots, divisions, smoothing
// and gain law, the output and the meters are left out.
//
// BM_SibilanceDividerFloor runs the detection's square roots and divisions
// alone. They go to another unit than the multiply-adds, but the two passes
// run one after the other: the detection's stages interleaved with the
// kernels' windows need more vector registers than the processor has, and
// that form ran slower than the two passes. So the sum of the two floors is
// the least the engine's form can take a sample.
//
// BM_DependentAddChain (beside the tape delay's floor) gives the processor's
// cycle: 3 cycles an addition on AMD Zen, so cycles a sample = ns a sample x
// 3 / (ns an addition).
#include "Common/DSP/DspClones.h"
#include "Common/DSP/DspDotRunPair.h"
#include "Effects/SibilanceReducer/CIxOrnelAlgorithm.h"
#include "bench/ContinuousSignal.h"

#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t c_chunk = 512;

ZOVUD_EXACT_PRODUCT_CLONES void KernelFloorChunk(const double* i_line, const double* i_k0, const double* i_k1,
                                                 int32_t i_len, double* o_y0, double* o_y1, int32_t i_frames)
{
    DspDotRunPair(i_line, i_k0, i_k1, i_len, o_y0, o_y1, i_frames);
}

void BM_SibilanceKernelFloor(benchmark::State& io_state)
{
    const int32_t len = IxOrnelKernelLength(48000);
    // Two windowed low-pass shapes: any taps cost the same, so long as they
    // are single-precision values and the sums stay normal.
    std::vector<double> k0(static_cast<size_t>(len)), k1(static_cast<size_t>(len));
    for (int32_t j = 0; j < len; ++j) {
        const double t = double(j) - 0.5 * double(len - 1);
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * (double(j) + 0.5) / double(len));
        k0[size_t(j)] = double(float(window * (t == 0.0 ? 0.5 : std::sin(0.5 * M_PI * t) / (M_PI * t))));
        k1[size_t(j)] = double(float(window * (t == 0.0 ? 0.25 : std::sin(0.25 * M_PI * t) / (M_PI * t))));
    }
    // The newest len - 1 samples carried over, then the chunk's own, as the
    // engine keeps its line.
    std::vector<double> line(size_t(len - 1 + c_chunk), 0.0), y0(c_chunk), y1(c_chunk);
    CContinuousSignal signal(1, c_chunk);
    for (auto _ : io_state) {
        std::copy(line.end() - (len - 1), line.end(), line.begin());
        std::copy(signal.Blocks()[0], signal.Blocks()[0] + c_chunk, line.begin() + (len - 1));
        KernelFloorChunk(line.data(), k0.data(), k1.data(), len, y0.data(), y1.data(), c_chunk);
        benchmark::DoNotOptimize(y0.data());
        benchmark::DoNotOptimize(y1.data());
        benchmark::ClobberMemory();
        signal.Advance();
    }
    io_state.SetItemsProcessed(int64_t(io_state.iterations()) * c_chunk);
}

// The detection's work for the processor's divider, which runs square roots
// and divisions one after another: each pair of samples takes two square
// roots (the weighted pair's roots and the detector's) and two divisions
// (the ratio's and the law's), here all independent of one another and of
// any chain, with arguments of the engine's ranges (whole numbers below
// 2^48, divisors near 2^24, the law's terms near 1). Only the divider then
// limits the pass: set beside the kernel floor, it is the least the
// detection adds where it cannot hide behind the kernels' multiply-adds.
// i_floorScaled and i_floor: the engine's reference floors in steps of
// 2^-24, as its ratio's division takes them.
void DividerFloorChunk(const float* i_x, double i_floorScaled, double i_floor, __m128d (&io_sums)[4],
                       int32_t i_frames)
{
    const __m128d weightedScale = _mm_set1_pd(std::ldexp(3.0, 48)), levelScale = _mm_set1_pd(std::ldexp(1.0, 50));
    const __m128d one = _mm_set1_pd(1.0), floorScaled = _mm_set1_pd(i_floorScaled), floor = _mm_set1_pd(i_floor);
    for (int32_t i = 0; i + 2 <= i_frames; i += 2) {
        const __m128d x = _mm_set_pd(double(i_x[i + 1]), double(i_x[i]));
        const __m128d power = _mm_mul_pd(x, x);
        const __m128d weightedRoot = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(power, weightedScale), one));
        const __m128d levelRoot = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(power, levelScale), one));
        const __m128d ratio = _mm_div_pd(floorScaled, _mm_add_pd(weightedRoot, floor));
        const __m128d law = _mm_div_pd(_mm_add_pd(power, one), _mm_add_pd(_mm_mul_pd(power, floorScaled), one));
        io_sums[0] = _mm_add_pd(io_sums[0], weightedRoot);
        io_sums[1] = _mm_add_pd(io_sums[1], levelRoot);
        io_sums[2] = _mm_add_pd(io_sums[2], ratio);
        io_sums[3] = _mm_add_pd(io_sums[3], law);
    }
}

void BM_SibilanceDividerFloor(benchmark::State& io_state)
{
    CIxOrnelAlgorithm reducer;
    reducer.Initialize(1, 1, 48000, false);
    const double floorScaled = std::ldexp(reducer.FloorScaled(), 24), floor = std::ldexp(reducer.Floor(), 24);
    CContinuousSignal signal(1, c_chunk);
    __m128d sums[4] = {};
    for (auto _ : io_state) {
        DividerFloorChunk(signal.Blocks()[0], floorScaled, floor, sums, c_chunk);
        benchmark::DoNotOptimize(sums);
        signal.Advance();
    }
    io_state.SetItemsProcessed(int64_t(io_state.iterations()) * c_chunk);
}

}  // namespace

BENCHMARK(BM_SibilanceKernelFloor);
BENCHMARK(BM_SibilanceDividerFloor);
