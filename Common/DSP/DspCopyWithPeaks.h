#pragma once
// A run of samples copied from i_in to io_out while the largest magnitudes
// of both runs are folded into their running peaks: io_outPeak sees io_out as
// it was before the copy. Each fold gives exactly what the sample-by-sample
// fold peak = std::max(std::fabs(x), peak) gives (see DspAbsPeak.h), NaN
// included, and the copy moves the bits unchanged.
//
// Runs shorter than c_dspLongCopyRun are done inline, so that a host's small
// blocks pay for no call: both folds run in one pass of eight lanes, then the
// copy; a run holding a NaN is folded and copied sample by sample instead.
// Buffers that are the same are folded once and not copied; buffers that
// overlap otherwise are folded before the move. Longer runs of buffers that
// are the same or apart go out of line to DspCopyLongRunWithPeaks, which has
// a wider version for processors with AVX2.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Common/DSP/DspAbsPeak.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace dsp_copy_with_peaks {

// The largest of the eight lanes of two vectors that hold no NaN.
__attribute__((always_inline)) inline float LargestLane(__m128 i_a, __m128 i_b)
{
    __m128 top = _mm_max_ps(i_a, i_b);
    top = _mm_max_ps(top, _mm_movehl_ps(top, top));
    top = _mm_max_ss(top, _mm_shuffle_ps(top, top, 1));
    return _mm_cvtss_f32(top);
}

// Folds the magnitudes of i_x[0..8) into two vectors of lanes and returns
// a mask that is set where the run holds a NaN (the lanes are then not
// used). Between magnitudes that are not NaN the order of maxps's operands
// does not matter: equal ones have equal bits.
__attribute__((always_inline)) inline __m128 FoldEight(const float* i_x, __m128 i_magnitude, __m128& io_top0,
                                                       __m128& io_top1)
{
    const __m128 v0 = _mm_loadu_ps(i_x);
    const __m128 v1 = _mm_loadu_ps(i_x + 4);
    io_top0 = _mm_max_ps(io_top0, _mm_and_ps(v0, i_magnitude));
    io_top1 = _mm_max_ps(io_top1, _mm_and_ps(v1, i_magnitude));
    return _mm_cmpunord_ps(v0, v1);
}

} // namespace dsp_copy_with_peaks
#endif

// The same for a run of at least c_dspLongCopyRun samples whose buffers are
// the same or do not overlap.
void DspCopyLongRunWithPeaks(const float* i_in, float* io_out, int32_t i_count, float& io_inPeak, float& io_outPeak);

// From this length on the out-of-line pass is clearly the faster one on
// AVX2, its call included; below it the two are about even, and the inline
// pass spares a host's small blocks the call (bench/CopyWithPeaks_bench.cpp).
constexpr int32_t c_dspLongCopyRun = 128;

namespace dsp_copy_with_peaks {

// The inline pass, for runs of any length and any layout.
__attribute__((always_inline)) inline void CopyInline(const float* i_in, float* io_out, int32_t i_count,
                                                      float& io_inPeak, float& io_outPeak)
{
    if (i_count <= 0)
        return;
    const bool same = io_out == i_in;
#if defined(__SSE2__)
    if (same || io_out >= i_in + i_count || i_in >= io_out + i_count) {
        float inPeak = io_inPeak, outPeak = io_outPeak;
        int32_t k = 0;
        if (i_count >= 8) {
            const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
            __m128 inTop0 = _mm_setzero_ps(), inTop1 = inTop0, outTop0 = inTop0, outTop1 = inTop0;
            __m128 unordered = inTop0;
            if (same)
                for (; k + 8 <= i_count; k += 8)
                    unordered = _mm_or_ps(unordered, FoldEight(i_in + k, magnitude, inTop0, inTop1));
            else
                for (; k + 8 <= i_count; k += 8)
                    unordered = _mm_or_ps(unordered, _mm_or_ps(FoldEight(i_in + k, magnitude, inTop0, inTop1),
                                                               FoldEight(io_out + k, magnitude, outTop0, outTop1)));
            if (_mm_movemask_ps(unordered) != 0) {
                k = 0;
            } else {
                // Without a NaN each fold is the plain maximum, found in any
                // order and folded into the running peak in one last step.
                const float inMost = LargestLane(inTop0, inTop1);
                inPeak = std::max(inMost, inPeak);
                outPeak = std::max(same ? inMost : LargestLane(outTop0, outTop1), outPeak);
            }
        }
        if (k == 0 || same) {
            // Sample by sample (a short run, one holding a NaN, or the tail
            // of a run folded in place): each output sample is read before
            // it is written.
            for (; k < i_count; ++k) {
                const float x = i_in[k];
                inPeak = std::max(std::fabs(x), inPeak);
                outPeak = std::max(std::fabs(io_out[k]), outPeak);
                io_out[k] = x;
            }
        } else {
            for (int32_t j = k; j < i_count; ++j) {
                inPeak = std::max(std::fabs(i_in[j]), inPeak);
                outPeak = std::max(std::fabs(io_out[j]), outPeak);
            }
            std::memcpy(io_out, i_in, size_t(i_count) * sizeof(float));
        }
        io_inPeak = inPeak;
        io_outPeak = outPeak;
        return;
    }
#endif
    io_outPeak = DspAbsPeak(io_out, i_count, io_outPeak);
    io_inPeak = DspAbsPeak(i_in, i_count, io_inPeak);
    if (!same)
        std::memmove(io_out, i_in, size_t(i_count) * sizeof(float));
}

} // namespace dsp_copy_with_peaks

__attribute__((always_inline)) inline void DspCopyWithPeaks(const float* i_in, float* io_out, int32_t i_count,
                                                            float& io_inPeak, float& io_outPeak)
{
    if (i_count >= c_dspLongCopyRun && (io_out == i_in || io_out >= i_in + i_count || i_in >= io_out + i_count)) {
        DspCopyLongRunWithPeaks(i_in, io_out, i_count, io_inPeak, io_outPeak);
        return;
    }
    dsp_copy_with_peaks::CopyInline(i_in, io_out, i_count, io_inPeak, io_outPeak);
}
