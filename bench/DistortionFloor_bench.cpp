// The least the distortion pedal's 8x loop can take a host frame with the
// feedback loop on (the default: no suppression), to set beside the engine's
// own (BM_DistortionMono at 48 kHz, whose "items" are the same frames).
//
// With the loop on, each working-rate step's waveshaper output feeds the
// next step's input, so the steps form one chain of dependent operations
// (the feedback sum, the drive filter, the waveshaper and its division),
// eight of them a host frame. BM_DistortionLoopChain runs that chain alone,
// with the engine's own step, over continuous noise in blocks of 512: no
// resampling, DC blocker, tone filter, glide or meter. Whatever else the
// engine does can at best hide behind it.
//
// BM_DistortionResampling runs the other side alone: the 8x loop's
// resampling chain over the same noise, the stage left out (its outputs are
// its inputs), built for the same targets as the engine. Were the processor
// to overlap the two fully, the engine would run at the slower of the two;
// it runs at about their sum.
//
// BM_DependentAddChain (beside the tape delay's floor) gives the processor's
// cycle: 3 cycles an addition on AMD Zen, so cycles a frame = ns a frame x
// 3 / (ns an addition).
#include "Common/DSP/DspClones.h"
#include "Effects/Distortion/CDistortionEngine.h"
#include "bench/ContinuousSignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

// A block through the 8x resampling chain in the engine's runs; answers the
// last output.
ZOVUD_REGISTER_CLONES double DistortionResamplingBlock(CDistortionResampler& io_r, const float* i_in, int32_t i_frames)
{
    constexpr int32_t c_run = CDistortionResampler::c_runFrames;
    double x[c_run], u[8 * c_run], y[c_run];
    double last = 0.0;
    for (int32_t start = 0; start < i_frames; start += c_run) {
        const int32_t count = std::min(c_run, i_frames - start);
        for (int32_t n = 0; n < count; ++n)
            x[n] = i_in[start + n];
        io_r.InterpolateLowRate(x, count, u);
        io_r.DecimateLowRate(u, count, y);
        last = y[count - 1];
    }
    return last;
}

namespace {

void BM_DistortionLoopChain(benchmark::State& io_state)
{
    constexpr int32_t c_block = 512;
    auto engine = std::make_unique<CDistortionEngine>();
    engine->Initialize(48000);
    const SDistortionDrive drive = DistortionDriveFromControl(6.0);
    engine->SetDriveFilter(drive.m_damping, drive.m_frequency, drive.m_lowMix);
    engine->SetDrive(drive.m_gain, drive.m_bias);
    engine->SetFeedbackLoop(true);
    const CDistortionEngine::SStageParameters p = engine->GetParameters();
    CDistortionEngine::SStageState state{};
    CContinuousSignal signal(1, c_block);
    for (auto _ : io_state) {
        benchmark::DoNotOptimize(CDistortionEngine::RunLoopChain(p, p.m_driveTarget, signal.Blocks()[0], c_block, state));
        signal.Advance();
    }
    io_state.SetItemsProcessed(int64_t(io_state.iterations()) * c_block);
}

void BM_DistortionResampling(benchmark::State& io_state)
{
    constexpr int32_t c_block = 512;
    auto resampler = std::make_unique<CDistortionResampler>();
    resampler->Initialize();
    CContinuousSignal signal(1, c_block);
    for (auto _ : io_state) {
        benchmark::DoNotOptimize(DistortionResamplingBlock(*resampler, signal.Blocks()[0], c_block));
        signal.Advance();
    }
    io_state.SetItemsProcessed(int64_t(io_state.iterations()) * c_block);
}

}  // namespace

BENCHMARK(BM_DistortionLoopChain);
BENCHMARK(BM_DistortionResampling);
