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
        // The lanes' sums, per kernel, vector and lane.
        TVec lanes[2][c_vectors][8];
        for (int32_t j = 0; j < 8; ++j) {
            // A lane starts at its first product rather than at 0 + it: the
            // two differ only when that product is -0, and then only in the
            // sign of a zero lane, which the tail's +0 start, added last,
            // makes +0 either way.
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
                lanes[0][g][j] = a0[g];
                lanes[1][g][j] = a1[g];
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
            const TVec* l = lanes[0][g];
            const TVec y0 = (((l[0] + l[4]) + (l[2] + l[6])) + ((l[1] + l[5]) + (l[3] + l[7]))) + tail0[g];
            l = lanes[1][g];
            const TVec y1 = (((l[0] + l[4]) + (l[2] + l[6])) + ((l[1] + l[5]) + (l[3] + l[7]))) + tail1[g];
            std::memcpy(o_y0 + i + 4 * g, &y0, sizeof y0);
            std::memcpy(o_y1 + i + 4 * g, &y1, sizeof y1);
        }
    }
    DspDotRun(i_x + i, i_k0, i_count, o_y0 + i, i_outputs - i);
    DspDotRun(i_x + i, i_k1, i_count, o_y1 + i, i_outputs - i);
}
