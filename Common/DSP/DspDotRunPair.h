#pragma once
// Two kernels over the same run of windows: o_y0[i] = DspDot(i_x + i, i_k0,
// i_count) and o_y1[i] = DspDot(i_x + i, i_k1, i_count) for i = 0 ..
// i_outputs - 1, to the last bit, with i_x holding i_count - 1 + i_outputs
// samples (as two DspDotRun calls give them).
//
// Sixteen neighbouring windows are taken at once, as four vectors of four,
// and each of DspDot's eight lanes in turn: every sample vector loaded then
// serves both kernels, and each tap, once broadcast, all four vectors. Every
// element still goes through the very additions DspDot makes for its window,
// in the same order.
#include <cstdint>
#include <cstring>

#include "Common/DSP/DspDot.h"

// Always inline, so that it takes the instruction set of the render loop
// that calls it.
__attribute__((always_inline)) inline void DspDotRunPair(const double* i_x, const double* i_k0, const double* i_k1,
                                                         int32_t i_count, double* o_y0, double* o_y1,
                                                         int32_t i_outputs)
{
    typedef double TVec __attribute__((vector_size(32)));
    constexpr int32_t c_vectors = 4;
    constexpr int32_t c_windows = 4 * c_vectors;
    const int32_t whole = i_count & ~7;
    int32_t i = 0;
    // Kernels shorter than a lane's first term in every lane go to the
    // plain runs.
    const int32_t blocked = whole >= 8 ? i_outputs : 0;
    for (; i + c_windows <= blocked; i += c_windows) {
        const double* x = i_x + i;
        // Each lane's sums go straight into DspDot's tree of additions, the
        // lanes taken in the tree's order: ((0 + 4) + (2 + 6)) + ((1 + 5) +
        // (3 + 7)). Two halves and one waiting lane are all that stay live,
        // rather than all eight lanes stored and read back. part[.][2] holds
        // the lane waiting for its partner, part[.][0] and [1] the halves.
        TVec part[2][3][c_vectors];
        static constexpr int32_t c_order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
#pragma GCC unroll 8
        for (int32_t o = 0; o < 8; ++o) {
            const int32_t j = c_order[o];
            TVec a0[c_vectors], a1[c_vectors];
            {
                const double t0 = i_k0[j], t1 = i_k1[j];
#pragma GCC unroll 4
                for (int32_t g = 0; g < c_vectors; ++g) {
                    TVec v;
                    std::memcpy(&v, x + 4 * g + j, sizeof v);
                    a0[g] = v * t0;
                    a1[g] = v * t1;
                }
            }
            for (int32_t k = j + 8; k < whole; k += 8) {
                const double t0 = i_k0[k], t1 = i_k1[k];
#pragma GCC unroll 4
                for (int32_t g = 0; g < c_vectors; ++g) {
                    TVec v;
                    std::memcpy(&v, x + 4 * g + k, sizeof v);
                    a0[g] += v * t0;
                    a1[g] += v * t1;
                }
            }
#pragma GCC unroll 4
            for (int32_t g = 0; g < c_vectors; ++g) {
                if (o % 2 == 0) {
                    part[0][2][g] = a0[g];
                    part[1][2][g] = a1[g];
                    continue;
                }
                const TVec p0 = part[0][2][g] + a0[g], p1 = part[1][2][g] + a1[g];
                if (o % 4 == 1) {
                    part[0][o / 4][g] = p0;
                    part[1][o / 4][g] = p1;
                } else {
                    part[0][o / 4][g] += p0;
                    part[1][o / 4][g] += p1;
                }
            }
        }
        // The terms past the lanes, each tap broadcast once for all four
        // vectors.
        TVec tail0[c_vectors] = {}, tail1[c_vectors] = {};
        for (int32_t k = whole; k < i_count; ++k) {
            const double t0 = i_k0[k], t1 = i_k1[k];
#pragma GCC unroll 4
            for (int32_t g = 0; g < c_vectors; ++g) {
                TVec v;
                std::memcpy(&v, x + 4 * g + k, sizeof v);
                tail0[g] += v * t0;
                tail1[g] += v * t1;
            }
        }
#pragma GCC unroll 4
        for (int32_t g = 0; g < c_vectors; ++g) {
            const TVec y0 = (part[0][0][g] + part[0][1][g]) + tail0[g];
            const TVec y1 = (part[1][0][g] + part[1][1][g]) + tail1[g];
            std::memcpy(o_y0 + i + 4 * g, &y0, sizeof y0);
            std::memcpy(o_y1 + i + 4 * g, &y1, sizeof y1);
        }
    }
    DspDotRun(i_x + i, i_k0, i_count, o_y0 + i, i_outputs - i);
    DspDotRun(i_x + i, i_k1, i_count, o_y1 + i, i_outputs - i);
}
