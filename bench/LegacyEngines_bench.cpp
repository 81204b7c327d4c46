// Render cost of the distortion pedal (8x and 4x loops), the tape
// saturation and the limiter engines, in frames per second and as a
// multiple of real time ("xRealTime") at the rate each runs.
#include "Effects/Distortion/CDistortionEngine.h"
#include "Effects/Limiter/CMaximizerEngine.h"
#include "Effects/TapeSaturation/CTapeToneEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

std::vector<float> Signal(int32_t i_frames, double i_phase)
{
    std::vector<float> x(size_t(i_frames), 0.0f);
    for (int32_t k = 0; k < i_frames; ++k)
        x[size_t(k)] = float(0.7 * std::sin(0.031 * double(k) + i_phase) + 0.2 * std::sin(0.77 * double(k)));
    return x;
}

void Count(benchmark::State& io_state, int32_t i_frames, int32_t i_rate)
{
    const double total = double(io_state.iterations()) * double(i_frames);
    io_state.SetItemsProcessed(int64_t(total));
    io_state.counters["xRealTime"] = benchmark::Counter(total / double(i_rate), benchmark::Counter::kIsRate);
}

void BM_DistortionMono(benchmark::State& io_state)
{
    const int32_t frames = int32_t(io_state.range(0));
    const int32_t rate = int32_t(io_state.range(1));
    auto engine = std::make_unique<CDistortionEngine>();
    engine->Initialize(rate);
    const SDistortionDrive drive = DistortionDriveFromControl(6.0);
    engine->SetDriveFilter(drive.m_damping, drive.m_frequency, drive.m_lowMix);
    engine->SetDrive(drive.m_gain, drive.m_bias);
    engine->SetLevel(DistortionLevelFromControl(6.0));
    const SDistortionTone tone = DistortionToneFromControl(8.0, engine->GetWorkingRate());
    engine->SetToneFilter(tone.m_a1, tone.m_b0);
    engine->SetFeedbackLoop(true);
    const std::vector<float> in = Signal(frames, 0.0);
    std::vector<float> out(in.size());
    for (auto _ : io_state) {
        engine->Process(in.data(), out.data(), frames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Count(io_state, frames, rate);
}

void BM_TapeToneMono(benchmark::State& io_state)
{
    const int32_t frames = int32_t(io_state.range(0));
    auto engine = std::make_unique<CTapeToneEngine>();
    engine->SetSampleRate(48000);
    engine->SetupFilter(TapeToneColourFrequency(1));
    engine->SetDriveGain(TapeToneDriveGain(5.0));
    engine->SetOutputGain(TapeToneOutputGain(-3.0));
    const std::vector<float> in = Signal(frames, 0.0);
    std::vector<float> out(in.size());
    const float* inP[1] = {in.data()};
    float* outP[1] = {out.data()};
    for (auto _ : io_state) {
        engine->ProcessSamples(inP, outP, frames, 1);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Count(io_state, frames, 48000);
}

void BM_LimiterStereo(benchmark::State& io_state)
{
    const int32_t frames = int32_t(io_state.range(0));
    const int32_t rate = int32_t(io_state.range(1));
    auto engine = std::make_unique<CMaximizerEngine>();
    engine->Initialize(rate);
    engine->SetThreshold(0.25);
    engine->SetCeiling(0.9998779296875);
    engine->ApplyModeSettings(*MaximizerModeSettings(e_modeLoud, rate, 1.0f));
    const std::vector<float> left = Signal(frames, 0.0), right = Signal(frames, 0.4);
    std::vector<float> outL(left.size()), outR(right.size());
    const float* inP[2] = {left.data(), right.data()};
    float* outP[2] = {outL.data(), outR.data()};
    for (auto _ : io_state) {
        engine->ProcessSamples(inP, outP, frames);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    Count(io_state, frames, rate);
}

}  // namespace

// Frames per block, host rate.
BENCHMARK(BM_DistortionMono)->Args({512, 48000})->Args({512, 96000});
BENCHMARK(BM_TapeToneMono)->Arg(64)->Arg(512);
BENCHMARK(BM_LimiterStereo)->Args({512, 48000})->Args({512, 192000});
