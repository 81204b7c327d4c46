// The drum render in sample mode: a stereo layer pair per set, a trigger
// every 2000 frames, 1024-frame blocks at 44.1 kHz, so that about a dozen
// voices sound at once with choke off.
#include "PQM/Source/CKBXAlgorithm.h"
#include "PQM/Source/Engine/CKBXSamples.h"
#include "PQM/Source/Detector/CKbxEventManager.h"
#include "PQM/Source/SKbxContext.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_KbxRenderSamples(benchmark::State& state)
{
    const int32_t rate = 44100, frames = 1 << 20, block = 1024;
    CKBXSamples sets;
    sets.SetSampleRate(rate);
    for (int32_t s = 0; s < 2; ++s)
        for (int32_t layer = 0; layer < 3; ++layer) {
            SSample sample;
            sample.m_path[0] = "/b/" + std::to_string(s) + "-" + std::to_string(layer) + ".wav";
            sample.m_loaded[0].resize(size_t(rate / 2));
            for (size_t i = 0; i < sample.m_loaded[0].size(); ++i)
                sample.m_loaded[0][i] = float((0.2 + 0.3 * layer) * std::exp(-double(i) / 4000.0) * std::sin(0.05 * double(i)));
            sample.m_loaded[1] = sample.m_loaded[0];
            sample.m_offset = -40;
            sets.AddSample(sample, s);
            sets.RefreshSet(s);
        }
    CKbxEventManager events;
    for (int64_t p = 500; p < frames; p += 2000)
        events.AddEvent(p, float(p % 7));
    CKBXAlgorithm algorithm(std::make_shared<SKbxContext>());
    algorithm.Initialize(2, 2, rate, false);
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
BENCHMARK(BM_KbxRenderSamples);

}  // namespace
