#pragma once
// Dot products for the FIR kernels of the render loops.
//
// The terms are summed in a fixed order: eight lanes (lane j takes the
// terms j, j + 8, ...), written as four-wide vectors so that the compiler
// emits vector instructions of whatever width the target offers, then the
// lanes pairwise and finally the terms past the last multiple of eight. The
// order does not depend on the instruction set, so a function compiled for
// several targets answers the same everywhere. Against a plain running sum
// the result differs only by rounding.
#include <cstdint>
#include <cstring>

inline double DspDot(const double* i_a, const double* i_b, int32_t i_count)
{
    typedef double TVec __attribute__((vector_size(32)));
    TVec s0 = {}, s1 = {};
    int32_t k = 0;
    for (; k + 8 <= i_count; k += 8) {
        TVec a0, b0, a1, b1;
        std::memcpy(&a0, i_a + k, sizeof a0);
        std::memcpy(&b0, i_b + k, sizeof b0);
        std::memcpy(&a1, i_a + k + 4, sizeof a1);
        std::memcpy(&b1, i_b + k + 4, sizeof b1);
        s0 += a0 * b0;
        s1 += a1 * b1;
    }
    double tail = 0.0;
    for (; k < i_count; ++k)
        tail += i_a[k] * i_b[k];
    const TVec s = s0 + s1;
    return ((s[0] + s[2]) + (s[1] + s[3])) + tail;
}

// Two kernels over the same samples (the neighbouring phases of an
// interpolator): one pass over the samples.
inline void DspDot2(const double* i_x, const double* i_k0, const double* i_k1, int32_t i_count, double& o_y0,
                    double& o_y1)
{
    typedef double TVec __attribute__((vector_size(32)));
    TVec p0 = {}, p1 = {}, q0 = {}, q1 = {};
    int32_t k = 0;
    for (; k + 8 <= i_count; k += 8) {
        TVec x0, x1, a0, a1, b0, b1;
        std::memcpy(&x0, i_x + k, sizeof x0);
        std::memcpy(&x1, i_x + k + 4, sizeof x1);
        std::memcpy(&a0, i_k0 + k, sizeof a0);
        std::memcpy(&a1, i_k0 + k + 4, sizeof a1);
        std::memcpy(&b0, i_k1 + k, sizeof b0);
        std::memcpy(&b1, i_k1 + k + 4, sizeof b1);
        p0 += x0 * a0;
        p1 += x1 * a1;
        q0 += x0 * b0;
        q1 += x1 * b1;
    }
    double tailP = 0.0, tailQ = 0.0;
    for (; k < i_count; ++k) {
        tailP += i_x[k] * i_k0[k];
        tailQ += i_x[k] * i_k1[k];
    }
    const TVec p = p0 + p1;
    const TVec q = q0 + q1;
    o_y0 = ((p[0] + p[2]) + (p[1] + p[3])) + tailP;
    o_y1 = ((q[0] + q[2]) + (q[1] + q[3])) + tailQ;
}

// The kernel over a run of windows: o_y[i] = DspDot(i_x + i, i_k, i_count)
// for i = 0 .. i_outputs - 1, to the last bit, with i_x holding
// i_count - 1 + i_outputs samples. Four neighbouring windows share each
// vector, one window per element, and every element goes through the very
// additions DspDot makes for its window, in the same order; the loads of
// one window's samples then no longer wait on the store of its newest one.
// Always inline, so that it takes the instruction set of the render loop
// that calls it.
__attribute__((always_inline)) inline void DspDotRun(const double* i_x, const double* i_k, int32_t i_count,
                                                     double* o_y, int32_t i_outputs)
{
    typedef double TVec __attribute__((vector_size(32)));
    const int32_t whole = i_count & ~7;
    int32_t i = 0;
    for (; i + 4 <= i_outputs; i += 4) {
        const double* x = i_x + i;
        TVec l[8] = {};
        for (int32_t k = 0; k < whole; k += 8) {
#pragma GCC unroll 8
            for (int32_t j = 0; j < 8; ++j) {
                TVec v;
                std::memcpy(&v, x + k + j, sizeof v);
                l[j] += v * i_k[k + j];
            }
        }
        TVec tail = {};
        for (int32_t k = whole; k < i_count; ++k) {
            TVec v;
            std::memcpy(&v, x + k, sizeof v);
            tail += v * i_k[k];
        }
        const TVec y = (((l[0] + l[4]) + (l[2] + l[6])) + ((l[1] + l[5]) + (l[3] + l[7]))) + tail;
        std::memcpy(o_y + i, &y, sizeof y);
    }
    for (; i < i_outputs; ++i)
        o_y[i] = DspDot(i_x + i, i_k, i_count);
}
