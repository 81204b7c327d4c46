// The drum tool's whole analysis of a 3-minute stereo drum track at 44.1 kHz,
// pass by pass in the host's 1024-frame blocks, as the AudioSuite process
// runs it. Items are frames of the selection per whole analysis, so
// items_per_second above 7.94 M means the 3 minutes take under a second.
#include <benchmark/benchmark.h>

#include "PQM/Source/Detector/CHpxAlgorithm.h"
#include "Support/KbxAnalysisRun.h"

namespace {

const drumtrack::STrack& ThreeMinuteTrack()
{
    static const drumtrack::STrack track = [] {
        drumtrack::SGroove groove;
        groove.m_bpm = 120.0;
        groove.m_bars = 90;  // 3 minutes at 120 bpm, with lead-in and tail
        groove.m_kickDb = -3.0;
        groove.m_hatDb = -10.0;
        return drumtrack::MakeGroove(groove);
    }();
    return track;
}

// Arg 0: no gate (passes 1 and 3); 1: gate on (four passes); 2: a learnt
// snare, so every open frame correlates against the pattern.
void BM_KbxAnalysis(benchmark::State& io_state)
{
    const drumtrack::STrack& track = ThreeMinuteTrack();
    CHpxAlgorithm detector;
    detector.Initialize(2, 2, 44100, false);
    kbxtest::CHostSelection host;
    if (io_state.range(0) == 1)
        detector.SetGate(1.0f);
    if (io_state.range(0) == 2) {
        const int64_t snare = track.PositionsOf(drumtrack::EDrum::e_snare)[0];
        kbxtest::RunAnalysis(detector, host, track, snare - 900, snare + 8000, 1024, true);
    }
    size_t records = 0;
    for (auto _ : io_state) {
        kbxtest::RunAnalysis(detector, host, track, 0, track.Frames(), 1024);
        records = detector.TakeNewTriggers().size();
        benchmark::DoNotOptimize(records);
    }
    io_state.SetItemsProcessed(int64_t(io_state.iterations()) * track.Frames());
    io_state.counters["track_s"] = double(track.Frames()) / 44100.0;
    io_state.counters["records"] = double(records);
}
BENCHMARK(BM_KbxAnalysis)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
