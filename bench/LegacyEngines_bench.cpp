// Render cost of the distortion pedal (8x and 4x loops), the tape
// saturation, the tape delay and the limiter engines, in frames per second
// and as a multiple of real time ("xRealTime") at the rate each runs.
#include "Effects/Distortion/CDistortionEngine.h"
#include "Effects/Limiter/CMaximizerEngine.h"
#include "Effects/TapeDelay/CTapeDelayEngine.h"
#include "Effects/TapeSaturation/CTapeToneEngine.h"

#include <benchmark/benchmark.h>

#include "bench/ContinuousSignal.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Call this after the timed loop, when the iteration count is final. A frame counts once whatever
// the number of channels, so the stereo limiter passes frames, not samples. xRealTime is the
// seconds of audio rendered over the seconds taken: 1000 blocks of 512 at 48 kHz are about 10.7 s
// of audio, so a run of 0.1 s reads about 107.
void Count(benchmark::State& io_state, int32_t i_frames, int32_t i_rate)
{
    const double total = double(io_state.iterations()) * double(i_frames);
    io_state.SetItemsProcessed(int64_t(total));
    io_state.counters["xRealTime"] = benchmark::Counter(total / double(i_rate), benchmark::Counter::kIsRate);
}

// i_feedback: the feedback loop on (the suppression's None mode, the
// default) or off (its Enabled mode).
void RenderDistortionMono(benchmark::State& io_state, bool i_feedback)
{
    // The argument order is fixed by the registrations at the end: block length first, host rate
    // second.
    const int32_t frames = int32_t(io_state.range(0));
    const int32_t rate = int32_t(io_state.range(1));
    auto engine = std::make_unique<CDistortionEngine>();
    engine->Initialize(rate);
    const SDistortionDrive drive = DistortionDriveFromControl(6.0);
    engine->SetDriveFilter(drive.m_damping, drive.m_frequency, drive.m_lowMix);
    engine->SetDrive(drive.m_gain, drive.m_bias);
    engine->SetLevel(DistortionLevelFromControl(6.0));
    // The tone coefficients are worked out for the engine's own working rate, not the host's, so
    // this has to follow Initialize, which is given the host rate.
    const SDistortionTone tone = DistortionToneFromControl(8.0, engine->GetWorkingRate());
    engine->SetToneFilter(tone.m_a1, tone.m_b0);
    engine->SetFeedbackLoop(i_feedback);
    CContinuousSignal signal(1, frames);
    std::vector<float> out(static_cast<size_t>(frames));
    for (auto _ : io_state) {
        // The block pointer is fetched afresh each time because Advance moves it. At 512 frames
        // the noise repeats only after 2048 blocks.
        engine->Process(signal.Blocks()[0], out.data(), frames);
        // Letting the output pointer escape and then clobbering memory makes the compiler treat
        // the samples as read, so the stores cannot be dropped as unused.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        signal.Advance();
    }
    Count(io_state, frames, rate);
}

void BM_DistortionMono(benchmark::State& io_state)
{
    RenderDistortionMono(io_state, true);
}

void BM_DistortionMonoLoopOff(benchmark::State& io_state)
{
    // The settings and signal match the loop-on run, so the difference between the two is the cost
    // of the feedback dependency between steps.
    RenderDistortionMono(io_state, false);
}

void BM_TapeToneMono(benchmark::State& io_state)
{
    const int32_t frames = int32_t(io_state.range(0));
    auto engine = std::make_unique<CTapeToneEngine>();
    // This benchmark has no rate argument: the same 48000 must be given to Count below, or
    // xRealTime is wrong.
    engine->SetSampleRate(48000);
    engine->SetupFilter(TapeToneColourFrequency(1));
    engine->SetDriveGain(TapeToneDriveGain(5.0));
    engine->SetOutputGain(TapeToneOutputGain(-3.0));
    CContinuousSignal signal(1, frames);
    std::vector<float> out(static_cast<size_t>(frames));
    float* outP[1] = {out.data()};
    for (auto _ : io_state) {
        engine->ProcessSamples(signal.ConstBlocks(), outP, frames, 1);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        signal.Advance();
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
    // The mode's settings are computed for a given rate, so they take the one the engine was
    // initialised with.
    engine->ApplyModeSettings(*MaximizerModeSettings(e_modeLoud, rate, 1.0f));
    CContinuousSignal signal(2, frames);
    std::vector<float> outL(static_cast<size_t>(frames)), outR(static_cast<size_t>(frames));
    float* outP[2] = {outL.data(), outR.data()};
    for (auto _ : io_state) {
        engine->ProcessSamples(signal.ConstBlocks(), outP, frames);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
        signal.Advance();
    }
    Count(io_state, frames, rate);
}

void BM_TapeDelayMono(benchmark::State& io_state)
{
    const int32_t frames = int32_t(io_state.range(0));
    const int32_t rate = int32_t(io_state.range(1));
    auto engine = std::make_unique<CTapeDelayEngine>();
    // Leaving before the timed loop reports the run as an error instead of timing an engine that
    // refused the rate.
    if (!engine->Initialize(rate)) {
        io_state.SkipWithError("no rate class");
        return;
    }
    // A worn tape: every stage of the loop at work.
    const double fs = double(rate);
    // The usual state-variable filter tuning, 2 sin(pi fc / fs), for 9 kHz at the oversampled
    // rate, so the oversampling is read after Initialize. With a factor of 1 at 48 kHz it would be
    // about 1.11, at 192 kHz about 0.29.
    const double f = 2.0 * std::sin(3.14159265358979 * 9000.0 / (fs * engine->GetOversampling()));
    engine->SetHeadComb(0.4, 0, 1);
    engine->SetToneLowPass(0.6);
    engine->SetDCBlocker(TapeDelayDCBlockerPole(rate, false));
    engine->SetCompressor(0.3, 1.4);
    engine->SetCompressorDrive(1.5);
    engine->SetWowAmDepth(0.1);
    engine->SetWowFlutter(2.0, 0.5, 210.0);
    engine->SetHiss(0.2, 0.001);
    engine->SetTapeBits(13);
    engine->SetSaturationFilter(f, 1.0, -f);
    engine->SetLowClip(0.8, 0.05, 0.9);
    engine->SetBandClip(0.6, 0.02, 0.5);
    engine->SetHighClip(0.4, 0.01, 0.3);
    engine->SetRecordGain(1.2);
    engine->SetInputGain(0.9);
    engine->SetOutputGain(1.0);
    engine->SetBlend(0.5, 0.7);
    engine->SetFeedback(0.8, 0.6);
    engine->SetDelayGlide(0.001);
    // A delay of 0.35 s in host-rate samples: 16800 at 48 kHz, 67200 at 192 kHz, so the higher
    // rate also reaches further back in memory.
    engine->SetDelaySamples(0.35 * fs);
    // Reset runs once every setting is in place and before timing starts, so its cost is not
    // counted.
    engine->Reset();
    CContinuousSignal signal(1, frames);
    std::vector<float> out(static_cast<size_t>(frames));
    float* outP[1] = {out.data()};
    for (auto _ : io_state) {
        engine->Process(signal.ConstBlocks(), outP, frames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        signal.Advance();
    }
    Count(io_state, frames, rate);
}

}  // namespace

// Frames per block, host rate.
BENCHMARK(BM_DistortionMono)->ArgsProduct({{64, 512}, {48000, 96000, 192000}});
// ArgsProduct runs every pairing, six here, the same six as the loop-on benchmark so that each has
// a counterpart.
BENCHMARK(BM_DistortionMonoLoopOff)->ArgsProduct({{64, 512}, {48000, 96000, 192000}});
BENCHMARK(BM_TapeToneMono)->Arg(64)->Arg(512);
// Both lists are needed, since the function reads two arguments; BM_TapeToneMono reads only the
// block length.
BENCHMARK(BM_TapeDelayMono)->ArgsProduct({{64, 512}, {48000, 192000}});
BENCHMARK(BM_LimiterStereo)->ArgsProduct({{64, 512}, {48000, 192000}});
