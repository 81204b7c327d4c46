#pragma once
// The tape delay's four-lane helpers: the loop runs each stage that does not
// feed back on itself on four samples side by side, and the over-sampler's
// filters as convolutions over a chunk.
#include <cstdint>
#include <cstring>

#include "Effects/TapeDelay/TapeDelayDesign.h"

// Four lanes of the chunk's samples; each stage that does not feed back on
// itself runs on them side by side.
typedef double TLanes __attribute__((vector_size(32)));
typedef float TFloatLanes __attribute__((vector_size(16)));
typedef int32_t TIntLanes __attribute__((vector_size(16)));
constexpr int32_t c_lanes = 4;

// Kernels are stored padded with zeros to a multiple of eight taps, so each
// read is whole vectors; the two extra samples it reads weigh nothing.
constexpr int32_t c_padded = 32;
static_assert(c_padded >= c_tapeDelayTaps && c_padded % 8 == 0, "padded kernel length");

// The helpers take their lanes by reference: a vector passed by value would
// change the calling convention between the builds for each target.
inline void LoadLanes(TLanes& o_v, const double* i_p) { std::memcpy(&o_v, i_p, sizeof o_v); }
inline void StoreLanes(double* o_p, const TLanes& i_v) { std::memcpy(o_p, &i_v, sizeof i_v); }

// TapeDelayClamp on each lane, the same value for every input (NaN too).
inline void ClampLanes(TLanes& io_x)
{
    const TLanes top = TLanes{} + 0.99999988079071044921875;
    const TLanes low = TLanes{} - 1.0;
    const TLanes below = io_x < low ? low : TLanes{};
    const TLanes within = io_x > top ? top : io_x;
    io_x = io_x >= low ? within : below;
}

// TapeDelayCubic of TapeDelayClamp on each lane.
inline void ClipLanes(TLanes& io_x)
{
    ClampLanes(io_x);
    io_x = 1.5 * io_x - 0.5 * io_x * io_x * io_x;
}

// The sums of the lanes of four vectors, one per lane: [sum a, sum b, ...].
inline void SumLanes(const TLanes& i_a, const TLanes& i_b, const TLanes& i_c, const TLanes& i_d, TLanes& o_sums)
{
    typedef int64_t TIndex __attribute__((vector_size(32)));
    const TLanes ab = __builtin_shuffle(i_a, i_b, TIndex{0, 4, 2, 6}) + __builtin_shuffle(i_a, i_b, TIndex{1, 5, 3, 7});
    const TLanes cd = __builtin_shuffle(i_c, i_d, TIndex{0, 4, 2, 6}) + __builtin_shuffle(i_c, i_d, TIndex{1, 5, 3, 7});
    o_sums = __builtin_shuffle(ab, cd, TIndex{0, 1, 4, 5}) + __builtin_shuffle(ab, cd, TIndex{2, 3, 6, 7});
}

// The gains of four samples' mix, lane by lane.
struct STapeDelayMixGains {
    TLanes m_in, m_dry, m_wet, m_out, m_feedback;
};

// The mix of four samples x (the inputs) and y (the tape reads): a =
// clamp(x in), the output clamp((a dry + y wet) out), the record-ring entry
// clamp(y feedback + a send); the magnitudes of a and of the output go into
// the peaks. Always inline, so that it takes the instruction set of the loop
// that calls it.
__attribute__((always_inline)) inline void MixLanes(const TLanes& i_x, const TLanes& i_y, const STapeDelayMixGains& i_g,
                                                    double i_send, TLanes& o_out, TLanes& o_record, TLanes& io_peakIn,
                                                    TLanes& io_peakOut)
{
    TLanes a = i_x * i_g.m_in;
    ClampLanes(a);
    o_out = (a * i_g.m_dry + i_y * i_g.m_wet) * i_g.m_out;
    ClampLanes(o_out);
    o_record = i_y * i_g.m_feedback + a * i_send;
    ClampLanes(o_record);
    const TLanes absA = a < 0.0 ? -a : a, absO = o_out < 0.0 ? -o_out : o_out;
    io_peakIn = io_peakIn < absA ? absA : io_peakIn;
    io_peakOut = io_peakOut < absO ? absO : io_peakOut;
}

// The partial sums of two neighbouring phases' padded kernels over the same
// samples, lane by lane; SumLanes finishes four samples' at once.
inline void DotPairLanes(const double* i_x, const double* i_k0, const double* i_k1, TLanes& o_0, TLanes& o_1)
{
    TLanes p0 = {}, p1 = {}, q0 = {}, q1 = {};
#pragma GCC unroll 4
    for (int32_t t = 0; t < c_padded; t += 2 * c_lanes) {
        TLanes x0, x1, a0, a1, b0, b1;
        LoadLanes(x0, i_x + t);
        LoadLanes(x1, i_x + t + c_lanes);
        LoadLanes(a0, i_k0 + t);
        LoadLanes(a1, i_k0 + t + c_lanes);
        LoadLanes(b0, i_k1 + t);
        LoadLanes(b1, i_k1 + t + c_lanes);
        p0 += x0 * a0;
        p1 += x1 * a1;
        q0 += x0 * b0;
        q1 += x1 * b1;
    }
    o_0 = p0 + p1;
    o_1 = q0 + q1;
}

// The tape read of i_count samples (a multiple of four): sample i reads the
// line from i_starts[i] through two neighbouring phases' kernels from
// i_kernels[i] in i_table and blends them by i_fractions[i]; four samples'
// sums are finished together. Always inline, so that it takes the
// instruction set of the loop that calls it.
__attribute__((always_inline)) inline void TapeReadLanes(const double* i_line, const double* i_table,
                                                         const int32_t* i_starts, const int32_t* i_kernels,
                                                         const double* i_fractions, double* o_reads,
                                                         int32_t i_count)
{
    for (int32_t i = 0; i < i_count; i += c_lanes) {
        TLanes partial0[c_lanes], partial1[c_lanes], fraction, y0, y1;
        for (int32_t s = 0; s < c_lanes; ++s) {
            const double* h0 = i_table + i_kernels[i + s];
            DotPairLanes(i_line + i_starts[i + s], h0, h0 + c_padded, partial0[s], partial1[s]);
        }
        SumLanes(partial0[0], partial0[1], partial0[2], partial0[3], y0);
        SumLanes(partial1[0], partial1[1], partial1[2], partial1[3], y1);
        LoadLanes(fraction, i_fractions + i);
        StoreLanes(o_reads + i, y0 + (y1 - y0) * fraction);
    }
}

// The partial sums of a padded kernel over the samples, lane by lane.
inline void DotLanes(const double* i_x, const double* i_k, TLanes& o_sums)
{
    TLanes p0 = {}, p1 = {};
#pragma GCC unroll 4
    for (int32_t t = 0; t < c_padded; t += 2 * c_lanes) {
        TLanes x0, x1, k0, k1;
        LoadLanes(x0, i_x + t);
        LoadLanes(x1, i_x + t + c_lanes);
        LoadLanes(k0, i_k + t);
        LoadLanes(k1, i_k + t + c_lanes);
        p0 += x0 * k0;
        p1 += x1 * k1;
    }
    o_sums = p0 + p1;
}

// o_out[q][i] = sum over m < Taps, r < Rows of i_kernels[q][Rows m + r]
// i_rows[r][i + m] for q < Kernels and i < i_count, each sum a running sum
// in kernel order (the plain convolution's order). Vectors x 4 outputs of
// each kernel side by side keep enough independent sums in flight to fill
// the multiply-add units; kernels over the same rows share their loads. The
// rows hold Taps - 1 samples of history before the first output's newest;
// outputs past i_count up to the next multiple of Vectors x 4 are written as
// well.
template <int32_t Rows, int32_t Kernels, int32_t Taps, int32_t Vectors>
inline void Convolve(const double* const* i_rows, const double* const* i_kernels, double* const* o_out,
                     int32_t i_count)
{
    constexpr int32_t block = Vectors * c_lanes;
    for (int32_t i = 0; i < i_count; i += block) {
        TLanes sums[Kernels][Vectors] = {};
#pragma GCC unroll 2
        for (int32_t m = 0; m < Taps; ++m) {
#pragma GCC unroll 8
            for (int32_t r = 0; r < Rows; ++r) {
                const double* x = i_rows[r] + i + m;
                TLanes xs[Vectors];
#pragma GCC unroll 8
                for (int32_t v = 0; v < Vectors; ++v)
                    LoadLanes(xs[v], x + v * c_lanes);
#pragma GCC unroll 8
                for (int32_t q = 0; q < Kernels; ++q) {
                    // Each lane the tap itself: a sum that starts at +0
                    // never turns -0, so a zero tap's sign cannot show.
                    const double k = i_kernels[q][Rows * m + r];
                    const TLanes c = {k, k, k, k};
#pragma GCC unroll 8
                    for (int32_t v = 0; v < Vectors; ++v)
                        sums[q][v] += xs[v] * c;
                }
            }
        }
#pragma GCC unroll 8
        for (int32_t q = 0; q < Kernels; ++q)
#pragma GCC unroll 8
            for (int32_t v = 0; v < Vectors; ++v)
                StoreLanes(o_out[q] + i + v * c_lanes, sums[q][v]);
    }
}
