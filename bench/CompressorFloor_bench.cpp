// The least the compressor's mono loop can take a frame, to set beside the
// engine's own (BM_PK4ProcessMono/512: the same settings, its "items" the same frames).
//
// Each frame's gain waits for the frame before: its detector value sets the
// three followers of the next frame, the largest of them the all-pass's
// input, the all-pass output a the gain (1 - a) to the fourth, and that gain
// times the frame's high-passed detector input the next detector value.
// BM_CompressorLoopChain runs that chain alone, in the engine's arithmetic
// and order as its settled blocks run it (two frames a pass, the followers'
// hold left out, the usual case of the gain law told by its bits, built as
// the same clones), at 48 kHz with compress 8 and the plug-in's default
// speeds, over continuous noise in blocks of 512. The high-passed input is
// taken as the noise's magnitude: the filters beside the chain, the output,
// the blend and the meter are left out. Whatever else the loop does can at
// best hide behind this chain.
//
// BM_DependentAddChain (beside the tape delay's floor) gives the processor's
// cycle: 3 cycles an addition on AMD Zen, so cycles a frame = ns a frame x
// 3 / (ns an addition).
#include "Common/DSP/DspClones.h"
#include "Effects/Compressor/CPK4.h"
#include "Effects/Compressor/CPK4Algorithm.h"
#include "bench/ContinuousSignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t c_block = 512;

struct SCompressorChain {
    double atk1, rel1, atk2, rel2, atk3, rel3;
    double b0x16, b0, b1, b2, a1, a2;
    double halfK, cap;
    double e1 = 0.0, e2 = 0.0, e3 = 0.0, d = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

// A product the compiler must round on its own, as the engine's loop does.
__attribute__((always_inline)) inline double Alone(double i_x)
{
    __asm__("" : "+x"(i_x));
    return i_x;
}

__attribute__((always_inline)) inline double Follower(double i_e, double i_d, double i_attack, double i_release)
{
    return i_e + (i_d - i_e) * (i_d > i_e ? i_attack : i_release);
}

template <bool t_second>
__attribute__((always_inline)) inline void Frame(SCompressorChain& io_c, double i_h)
{
    const double u1 = Follower(io_c.e1, io_c.d, io_c.atk1, io_c.rel1);
    const double u2 = Follower(io_c.e2, io_c.d, io_c.atk2, io_c.rel2);
    const double u3 = Follower(io_c.e3, io_c.d, io_c.atk3, io_c.rel3);
    const double level = std::max(std::max(u1, u2), u3);
    io_c.e1 = u1;
    io_c.e2 = u2;
    io_c.e3 = u3;
    const double x = std::min(1.0, level * 16.0);
    const double inputs = t_second ? io_c.b2 * io_c.x2 + Alone(io_c.b1 * io_c.x1)
                                   : io_c.b1 * io_c.x1 + Alone(io_c.b2 * io_c.x2);
    const double past = inputs - io_c.a1 * io_c.y1 - io_c.a2 * io_c.y2;
    const double a = past + std::min(Alone(level) * io_c.b0x16, io_c.b0);
    io_c.y2 = io_c.y1;
    io_c.y1 = a;
    io_c.x2 = io_c.x1;
    io_c.x1 = x;
    const double onePast = 1.0 - past;
    double g0;
    if (__builtin_expect(std::bit_cast<uint64_t>(a) <= std::bit_cast<uint64_t>(1.0), 1))
        g0 = level < 0.0625 ? onePast - level * io_c.b0x16 : onePast - io_c.b0;
    else {
        const double held = a < 0.0 ? 0.0 : a;
        g0 = held > 1.0 ? 0.0 : 1.0 - held;
    }
    double g = g0 * g0;
    g = g * g;
    io_c.d = std::min((io_c.halfK * i_h) * g, io_c.cap);
}

ZOVUD_REGISTER_CLONES void CompressorChainBlock(SCompressorChain& io_c, const float* i_in, int32_t i_frames)
{
    SCompressorChain c = io_c;
    int32_t i = 0;
    for (; i + 2 <= i_frames; i += 2) {
        Frame<false>(c, double(std::fabs(i_in[i])));
        Frame<true>(c, double(std::fabs(i_in[i + 1])));
    }
    if (i < i_frames)
        Frame<false>(c, double(std::fabs(i_in[i])));
    io_c = c;
}

void BM_CompressorLoopChain(benchmark::State& io_state)
{
    CPK4Algorithm engine;
    engine.Initialize(1, 1, 48000, false);
    engine.Reset();
    engine.SetAttack(0);
    engine.SetRelease(0);
    engine.SetCompress(CPK4::CompressGain(8.0));
    const std::array<double, 6> f = engine.GetFollowerCoefficients();
    const CBiquadT<double>& ap = engine.GetAllPass();
    const double halfK = engine.GetDetectorGain() * 0.5;
    SCompressorChain chain{f[0], f[1], f[2], f[3], f[4], f[5], ap.m_b0 * 16.0, ap.m_b0, ap.m_b1, ap.m_b2, ap.m_a1,
                           ap.m_a2, halfK, std::min(halfK, 1.0)};
    CContinuousSignal signal(1, c_block);
    for (auto _ : io_state) {
        CompressorChainBlock(chain, signal.Blocks()[0], c_block);
        benchmark::DoNotOptimize(chain.d);
        signal.Advance();
    }
    io_state.SetItemsProcessed(int64_t(io_state.iterations()) * c_block);
}

}  // namespace

BENCHMARK(BM_CompressorLoopChain);
