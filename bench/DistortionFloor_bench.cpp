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
// BM_DependentAddChain (beside the tape delay's floor) gives the processor's
// cycle: 3 cycles an addition on AMD Zen, so cycles a frame = ns a frame x
// 3 / (ns an addition).
#include "Effects/Distortion/CDistortionEngine.h"
#include "bench/ContinuousSignal.h"

#include <benchmark/benchmark.h>

#include <memory>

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

}  // namespace

BENCHMARK(BM_DistortionLoopChain);
