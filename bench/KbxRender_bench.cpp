// The drum render in 1024-frame blocks at 44.1 kHz, a trigger every 2000
// frames: in sample mode with a stereo layer pair per set, so that about a
// dozen voices sound at once with choke off, and in click mode (no samples),
// where the triggers keep the click filters ringing.
#include "PQM/Source/CKBXAlgorithm.h"
#include "PQM/Source/Engine/CKBXSamples.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/SKbxContext.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int32_t c_rate = 44100;

void RunRender(benchmark::State& state, CKBXSamples& sets)
{
    const int32_t frames = 1 << 20, block = 1024;
    CKbxEventManager events;
    for (int64_t p = 500; p < frames; p += 2000)
        events.AddEvent(p, float(p % 7));
    CKBXAlgorithm algorithm(std::make_shared<SKbxContext>());
    algorithm.Initialize(2, 2, c_rate, false);
    algorithm.SetSampleSets(&sets);
    algorithm.SetEventManager(&events);
    // The render runs from the window's start: selection and window at 0.
    std::vector<float> inL(block, 0.01f), inR(block, 0.01f), outL(block), outR(block);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    int64_t position = frames;
    for (auto _ : state) {
        if (position + block > frames) {
            algorithm.Reset();
            position = 0;
        }
        algorithm.Process(in, out, block, 2);
        position += block;
        benchmark::DoNotOptimize(outL.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}

void BM_KbxRenderSamples(benchmark::State& state)
{
    CKBXSamples sets;
    sets.SetSampleRate(c_rate);
    for (int32_t s = 0; s < 2; ++s)
        for (int32_t layer = 0; layer < 3; ++layer) {
            SSample sample;
            sample.m_path[0] = "/b/" + std::to_string(s) + "-" + std::to_string(layer) + ".wav";
            sample.m_loaded[0].resize(size_t(c_rate / 2));
            for (size_t i = 0; i < sample.m_loaded[0].size(); ++i)
                sample.m_loaded[0][i] = float((0.2 + 0.3 * layer) * std::exp(-double(i) / 4000.0) * std::sin(0.05 * double(i)));
            sample.m_loaded[1] = sample.m_loaded[0];
            sample.m_offset = -40;
            sets.AddSample(sample, s);
            sets.RefreshSet(s);
        }
    RunRender(state, sets);
}
BENCHMARK(BM_KbxRenderSamples);

void BM_KbxRenderClicks(benchmark::State& state)
{
    CKBXSamples sets;
    sets.SetSampleRate(c_rate);
    RunRender(state, sets);
}
BENCHMARK(BM_KbxRenderClicks);

}  // namespace
