// The metered copy's two passes at the run lengths around the point where
// DspCopyWithPeaks hands a run to the out-of-line pass: the inline pass and
// the out-of-line one (its call included), each copying a stereo block of
// continuous noise into a host's output buffers. The out-of-line pass is
// taken from the shortest length at which it is the faster one.
#include <benchmark/benchmark.h>

#include <vector>

#include "Common/DSP/DspCopyWithPeaks.h"
#include "bench/ContinuousSignal.h"

namespace {

template <bool c_outOfLine>
void CopyStereoBlocks(benchmark::State& io_state)
{
    const int32_t frames = int32_t(io_state.range(0));
    CContinuousSignal signal(2, frames);
    std::vector<std::vector<float>> out(2, std::vector<float>(size_t(frames)));
    float peaks[4] = {};
    for (auto _ : io_state) {
        for (size_t c = 0; c < 2; ++c) {
            if (c_outOfLine)
                DspCopyLongRunWithPeaks(signal.ConstBlocks()[c], out[c].data(), frames, peaks[c], peaks[2 + c]);
            else
                dsp_copy_with_peaks::CopyInline(signal.ConstBlocks()[c], out[c].data(), frames, peaks[c],
                                                peaks[2 + c]);
        }
        benchmark::DoNotOptimize(peaks);
        benchmark::ClobberMemory();
        signal.Advance();
    }
    io_state.SetItemsProcessed(io_state.iterations() * frames);
}

void BM_CopyWithPeaksInline(benchmark::State& io_state)
{
    CopyStereoBlocks<false>(io_state);
}

void BM_CopyWithPeaksOutOfLine(benchmark::State& io_state)
{
    CopyStereoBlocks<true>(io_state);
}

} // namespace

BENCHMARK(BM_CopyWithPeaksInline)->Arg(16)->Arg(24)->Arg(32)->Arg(48)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Arg(1024);
BENCHMARK(BM_CopyWithPeaksOutOfLine)->Arg(16)->Arg(24)->Arg(32)->Arg(48)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Arg(1024);
