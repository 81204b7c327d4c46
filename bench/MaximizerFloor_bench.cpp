// The least the limiter's loop can take a stereo frame, to set beside the
// engine's own (BM_MaximizerProcessStereo/512, whose "items" are the same
// frames).
//
// The detector's crossover filter feeds each frame's state to the next: the
// low output takes the band output times the tuning, the high-pass output is
// low plus band less the input, and the band output loses that times the
// tuning, so a frame waits on a multiply, three additions, a multiply and a
// subtraction of the frame before (both channels side by side in one
// vector). Its followers run their own shorter chains beside it. Everything
// else the engine does per frame (the inputs' clamp, the levels, the window
// maxima, the running sum and the gains, the outputs and meters) can be done
// four frames at a time and at best hides behind the filter.
// BM_MaximizerDetectorChain runs the filter and its followers alone, in the
// engine's arithmetic and built as the same clones, at 48 kHz with the first
// mode's settings, over continuous stereo noise in blocks of 512, and stores
// each frame's two follower sums as the engine does.
//
// BM_DependentAddChain (beside the tape delay's floor) gives the processor's
// cycle: 3 cycles an addition on AMD Zen, so cycles a frame = ns a frame x
// 3 / (ns an addition).
#include "Common/DSP/DspClones.h"
#include "Effects/Limiter/MaximizerFollowers.h"
#include "Effects/Limiter/MaximizerModes.h"
#include "bench/ContinuousSignal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t c_block = 512;
constexpr int32_t c_rate = 48000;

typedef float TPair __attribute__((vector_size(16)));
typedef TMaximizerFollowers TFollowers;

struct SDetectorFloor {
    TPair f, kH;
    TFollowers attack, release;
    TPair low = {}, band = {};
    TFollowers e = {};
};

// o_sums: each frame's two follower sums, as left/right pairs. The inputs
// are read straight from the channels (the engine reads them into pairs in a
// pass of its own beside the filter).
ZOVUD_WIDE_CLONES void DetectorFloorBlock(SDetectorFloor& io_d, const float* i_left, const float* i_right,
                                          float* o_sums, int32_t i_frames)
{
    SDetectorFloor d = io_d;
    for (int32_t i = 0; i < i_frames; ++i) {
        const TPair x = {i_left[i], i_right[i], 0.0f, 0.0f};
        d.low += d.f * d.band;
        const TPair hp = d.low + d.band - x;
        d.band -= hp * d.f;
        const double pair = MaximizerFollowersStep(d.low, d.band, hp, d.kH, d.e, d.attack, d.release);
        std::memcpy(o_sums + 2 * i, &pair, sizeof pair);
    }
    io_d = d;
}

TPair Both(double i_x)
{
    return TPair{float(i_x), float(i_x), 0.0f, 0.0f};
}

void BM_MaximizerDetectorChain(benchmark::State& io_state)
{
    const SMaximizerModeSettings mode = *MaximizerModeSettings(0, c_rate, 1.0f);
    const float f = float(2.0 * std::sin(double(mode.m_crossover) * 3.14159265358979 / double(c_rate)));
    const float aL = float(mode.m_lowAttack), rL = float(mode.m_lowRelease);
    const float aB = float(mode.m_bandAttack), rB = float(mode.m_bandRelease);
    const float aH = float(mode.m_highAttack), rH = float(mode.m_highRelease);
    SDetectorFloor detector{Both(f), Both(MaximizerRateCompensation(c_rate)), TFollowers{aL, aL, aB, aB, aH, aH},
                            TFollowers{rL, rL, rB, rB, rH, rH}};
    CContinuousSignal signal(2, c_block);
    std::vector<float> sums(2 * c_block);
    for (auto _ : io_state) {
        DetectorFloorBlock(detector, signal.Blocks()[0], signal.Blocks()[1], sums.data(), c_block);
        benchmark::DoNotOptimize(sums.data());
        benchmark::ClobberMemory();
        signal.Advance();
    }
    io_state.SetItemsProcessed(int64_t(io_state.iterations()) * c_block);
}

}  // namespace

BENCHMARK(BM_MaximizerDetectorChain);
