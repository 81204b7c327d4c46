#pragma once
// The distortion pedal's resampling chain around its drive stage.
//
// 8x (host rates up to 50 kHz): a 2x interpolator of 71 taps at fs, a 4x
// interpolator of 8 taps at 2 fs, the stage at 8 fs, a decimator by 4 of 64
// taps and a decimator by 2 of 142 taps. 77 host samples of delay.
// 4x (higher rates): the 4x interpolator at fs, the stage at 4 fs and the
// 64-tap decimator by 4. 12 host samples of delay.
//
// The chain works on runs of host samples. Each filter's input is held as
// one line: the history its kernel still needs, then the run's new samples,
// so that every window is contiguous; after a run the newest history moves
// back to the front. Each output is one dot product over its window (the
// 2x interpolator's two phases in one pass over their shared window, the
// decimators four neighbouring outputs at a time), the 4x interpolator's
// four phases as the lanes of one vector. Everything is held inline:
// nothing is allocated, ever.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Common/DSP/DspDot.h"
#include "Effects/Distortion/DistortionDesign.h"

class CDistortionResampler {
    typedef double TQuad __attribute__((vector_size(4 * sizeof(double))));

public:
    // The most host samples one call of the run functions takes.
    static constexpr int32_t c_runFrames = 64;
    // The short line's room for a run's samples after its history: the 8x
    // chain's 2x interpolator fills 2 c_runFrames of it, the 4x chain at
    // most c_runFrames.
    static constexpr int32_t c_shortRunRoom = 2 * c_runFrames;

    CDistortionResampler();

    // Designs the kernels and clears the lines.
    void Initialize();
    // Clears the lines; kernels stay.
    void Clear();

    const SDistortionKernels& GetKernels() const { return m_kernels; }

    // One host sample through the 8x chain; i_stage(u) is called eight
    // times with the working-rate samples and answers the stage's output.
    template <class TStage>
    [[gnu::always_inline]] double LowRateSample(double i_x, TStage&& i_stage)
    {
        return OneSample<true>(i_x, i_stage);
    }

    // One host sample through the 4x chain; i_stage is called four times.
    template <class TStage>
    [[gnu::always_inline]] double HighRateSample(double i_x, TStage&& i_stage)
    {
        return OneSample<false>(i_x, i_stage);
    }

    // A run of 1..c_runFrames host samples in two passes around the stage:
    // the interpolators do not depend on it, so all the run's working-rate
    // inputs (8 or 4 per host sample, in time order) come first; the caller
    // runs the stage over them in place and hands its outputs to the
    // decimators. All of these are inlined into the caller's loop (which may
    // be built for a wider instruction set than this header's default).
    [[gnu::always_inline]] void InterpolateLowRate(const double* i_x, int32_t i_frames, double* o_u)
    {
        BeginLowRateRun(i_x, i_frames);
        for (int32_t n = 0; n < i_frames; n += c_group)
            InterpolateGroup(n);
        for (int32_t n = 0; n < i_frames; ++n) {
            QuadSample(2 * n, o_u + 8 * n);
            QuadSample(2 * n + 1, o_u + 8 * n + 4);
        }
        EndInterpolation(i_frames, 2 * i_frames);
    }

    [[gnu::always_inline]] void DecimateLowRate(const double* i_t, int32_t i_frames, double* o_y)
    {
        std::copy_n(i_t, 8 * i_frames, StageLine(0));
        const int32_t whole = GroupedFrames(i_frames);
        for (int32_t j = 0; j < 2 * whole; j += c_group)
            QuarterGroup(j);
        double y[c_runFrames];
        for (int32_t n = 0; n < whole; n += c_group)
            HalfGroup(n, y + n);
        std::copy_n(y, i_frames, o_y);
        EndLowRateDecimation(i_frames);
    }

    [[gnu::always_inline]] void InterpolateHighRate(const double* i_x, int32_t i_frames, double* o_u)
    {
        BeginHighRateRun(i_x, i_frames);
        for (int32_t n = 0; n < i_frames; ++n)
            QuadSample(n, o_u + 4 * n);
        EndInterpolation(0, i_frames);
    }

    [[gnu::always_inline]] void DecimateHighRate(const double* i_t, int32_t i_frames, double* o_y)
    {
        std::copy_n(i_t, 4 * i_frames, StageLine(0));
        for (int32_t n = 0; n < i_frames; ++n)
            o_y[n] = QuarterOutput(n);
        EndHighRateDecimation(i_frames);
    }

    // The same chain in pieces of one host sample, for a caller that runs
    // the stage of one sample while the filters work on its neighbours (the
    // stage is one long chain of dependent operations, the filters many
    // independent ones, so the processor can do both at once). A run of the
    // 8x chain:
    //   BeginLowRateRun(x, frames);
    //   InterpolateGroup(n) for n = 0, 4, ... below frames;
    //   per host sample n: QuadSample(2n, u), QuadSample(2n + 1, u + 4)
    //     after its group's interpolation, the stage's eight outputs into
    //     StageLine(8n);
    //   the decimators in groups of c_group outputs, each after the pieces
    //     it reads: QuarterGroup(j) for j = 0, 4, ... below
    //     2 GroupedFrames(frames), HalfGroup(n, y + n) for n = 0, 4, ...
    //     below GroupedFrames(frames);
    //   EndInterpolation(frames, 2 frames); EndLowRateDecimation(frames).
    // A group running past the run's last sample reads older samples from
    // the lines and its surplus outputs are dropped.
    // The 4x chain: BeginHighRateRun, QuadSample(n, u), the stage's four
    // outputs into StageLine(4n), QuarterOutput(n), then
    // EndInterpolation(0, frames) and EndHighRateDecimation(frames).
    [[gnu::always_inline]] void BeginLowRateRun(const double* i_x, int32_t i_frames)
    {
        std::copy_n(i_x, i_frames, m_in + c_inHistory);
    }
    [[gnu::always_inline]] void BeginHighRateRun(const double* i_x, int32_t i_frames)
    {
        std::copy_n(i_x, i_frames, m_short + c_shortHistory);
    }

    // The 2x interpolator's two outputs for host samples n .. n + 3 of the
    // run (n a multiple of 4), into the short line: the four samples as the
    // lanes of a vector, each tap held in all four lanes (m_upKernels), so
    // one load of samples feeds both phases and each product takes its tap
    // from memory with no broadcast of its own. Window of output n:
    // m_in[n .. n + 70]. Each lane sums the even and the odd taps apart,
    // then the two.
    [[gnu::always_inline]] void InterpolateGroup(int32_t i_n)
    {
        SGroupSums sums{};
        InterpolateGroupTaps<0, c_distortionUpTaps>(i_n, sums);
        StoreGroup(i_n, sums);
    }

    // InterpolateGroup in pieces, for a caller that spreads it over the
    // samples before the group is needed: taps t_from .. t_to - 1 into the
    // group's sums (each lane summing its taps in the same order as a whole
    // group does), then the sums into the short line.
    struct SGroupSums {
        TQuad m_even0, m_odd0, m_even1, m_odd1;
    };
    template <int32_t t_from, int32_t t_to>
    [[gnu::always_inline]] void InterpolateGroupTaps(int32_t i_n, SGroupSums& io_sums) const
    {
        const double* x = m_in + i_n;
#pragma GCC unroll 72
        for (int32_t k = t_from; k < t_to; ++k) {
            TQuad v;
            std::memcpy(&v, x + k, sizeof v);
            if (k % 2 == 0) {
                io_sums.m_even0 += m_upKernels[k][0] * v;
                io_sums.m_even1 += m_upKernels[k][1] * v;
            } else {
                io_sums.m_odd0 += m_upKernels[k][0] * v;
                io_sums.m_odd1 += m_upKernels[k][1] * v;
            }
        }
    }
    [[gnu::always_inline]] void StoreGroup(int32_t i_n, const SGroupSums& i_sums)
    {
        const TQuad d0 = i_sums.m_even0 + i_sums.m_odd0;
        const TQuad d1 = i_sums.m_even1 + i_sums.m_odd1;
        double* d = m_short + c_shortHistory + 2 * i_n;
#pragma GCC unroll 4
        for (int32_t l = 0; l < c_group; ++l) {
            d[2 * l] = d0[l];
            d[2 * l + 1] = d1[l];
        }
    }

    // The 4x interpolator's four outputs for short-line sample m of the run.
    [[gnu::always_inline]] void QuadSample(int32_t i_m, double* o_u)
    {
        TQuad acc = {};
#pragma GCC unroll 8
        for (int32_t k = 0; k < c_distortionShortTaps; ++k)
            acc += m_short[i_m + k] * m_quadKernel[k];
        std::memcpy(o_u, &acc, sizeof acc);
    }

    // QuadSample for short-line samples m .. m + t_count - 1 of the run into
    // o_u (four outputs each), every output summed as QuadSample sums it.
    // The sums go side by side, so that the processor has t_count chains of
    // multiply-adds to work on rather than one.
    template <int32_t t_count>
    [[gnu::always_inline]] void QuadSamples(int32_t i_m, double* o_u)
    {
        TQuad acc[t_count] = {};
#pragma GCC unroll 8
        for (int32_t k = 0; k < c_distortionShortTaps; ++k)
#pragma GCC unroll 8
            for (int32_t j = 0; j < t_count; ++j)
                acc[j] += m_short[i_m + j + k] * m_quadKernel[k];
        std::memcpy(o_u, acc, sizeof acc);
    }

    // Where the stage's output i of the run goes.
    [[gnu::always_inline]] double* StageLine(int32_t i_index) { return m_over + c_overHistory + i_index; }

    // The 64-tap decimator by 4: its output j of the run (from the stage's
    // outputs up to 4j + 3).
    [[gnu::always_inline]] double QuarterOutput(int32_t i_j) const
    {
        return DspDot(m_over + 4 * i_j + 3, m_kernels.m_decim64, c_distortionOverTaps);
    }
    // Host samples of a run rounded up to whole groups.
    static constexpr int32_t c_group = 4;
    static int32_t GroupedFrames(int32_t i_frames) { return (i_frames + c_group - 1) / c_group * c_group; }

    // The 64-tap decimator's outputs j .. j + 3 of the run (j a multiple of
    // 4) into the 142-tap decimator's line. Neighbouring windows lie one
    // vector apart, so each vector of samples meets four vectors of taps:
    // the taps stay in registers and every load feeds four products. Each
    // output is summed as DspDot sums it (even and odd vectors of its window
    // apart, then the lanes pairwise).
    [[gnu::always_inline]] void QuarterGroup(int32_t i_j)
    {
        constexpr int32_t c_vectors = c_distortionOverTaps / 4;
        const double* x = m_over + 4 * i_j + 3;
        TQuad sums[2][c_group] = {};
        TQuad taps[c_group] = {};
#pragma GCC unroll 24
        for (int32_t i = 0; i < c_vectors + c_group - 1; ++i) {
            for (int32_t m = c_group - 1; m > 0; --m)
                taps[m] = taps[m - 1];
            if (i < c_vectors)
                std::memcpy(&taps[0], m_kernels.m_decim64 + 4 * i, sizeof(TQuad));
            TQuad v;
            std::memcpy(&v, x + 4 * i, sizeof v);
#pragma GCC unroll 4
            for (int32_t m = 0; m < c_group; ++m) {
                const int32_t k = i - m;  // the tap vector output j + m meets
                if (k >= 0 && k < c_vectors)
                    sums[k & 1][m] += taps[m] * v;
            }
        }
        StoreGroupSums(sums, m_decim + c_decimHistory + i_j);
    }

    // The 142-tap decimator's outputs n .. n + 3 of the run (n a multiple of
    // 4) into o_y. Windows lie two samples apart: outputs n and n + 2 read
    // the vectors from m_decim + 2n on, n + 1 and n + 3 those two samples
    // later, the second of each pair one vector on, so two loads of samples
    // and one of taps feed four products. Every output is summed as DspDot
    // sums its window (even and odd vectors apart, then the lanes pairwise),
    // wherever it falls in a group, so the result does not depend on how
    // the host cuts its blocks.
    [[gnu::always_inline]] void HalfGroup(int32_t i_n, double* o_y) const
    {
        constexpr int32_t c_vectors = c_paddedDecimTaps / 4;
        const double* x = m_decim + 2 * i_n;
        TQuad sums[2][c_group] = {};
        TQuad taps = {}, tapsBefore = {};
#pragma GCC unroll 40
        for (int32_t i = 0; i < c_vectors + 1; ++i) {
            tapsBefore = taps;
            if (i < c_vectors)
                std::memcpy(&taps, m_decimPadded + 4 * i, sizeof taps);
            TQuad v, w;
            std::memcpy(&v, x + 4 * i, sizeof v);
            std::memcpy(&w, x + 4 * i + 2, sizeof w);
            if (i < c_vectors) {
                sums[i & 1][0] += taps * v;
                sums[i & 1][1] += taps * w;
            }
            if (i > 0) {
                sums[(i - 1) & 1][2] += tapsBefore * v;
                sums[(i - 1) & 1][3] += tapsBefore * w;
            }
        }
        StoreGroupSums(sums, o_y);
    }

    // A decimator group's four outputs into o_y[0 .. 3]: output m is the sum
    // of its even and odd vectors, i_sums[0][m] + i_sums[1][m], with the
    // lanes then added pairwise as DspDot adds them, (s0 + s2) + (s1 + s3);
    // the four outputs go through those additions side by side and are
    // stored as one vector.
    [[gnu::always_inline]] static void StoreGroupSums(const TQuad (&i_sums)[2][c_group], double* o_y)
    {
        typedef int64_t TIndex __attribute__((vector_size(4 * sizeof(int64_t))));
        const TQuad a = i_sums[0][0] + i_sums[1][0], b = i_sums[0][1] + i_sums[1][1];
        const TQuad c = i_sums[0][2] + i_sums[1][2], d = i_sums[0][3] + i_sums[1][3];
        // [a0 + a2, a1 + a3, b0 + b2, b1 + b3] and the same of c and d.
        const TQuad ab = __builtin_shuffle(a, b, TIndex{0, 1, 4, 5}) + __builtin_shuffle(a, b, TIndex{2, 3, 6, 7});
        const TQuad cd = __builtin_shuffle(c, d, TIndex{0, 1, 4, 5}) + __builtin_shuffle(c, d, TIndex{2, 3, 6, 7});
        const TQuad y = __builtin_shuffle(ab, cd, TIndex{0, 2, 4, 6}) + __builtin_shuffle(ab, cd, TIndex{1, 3, 5, 7});
        std::memcpy(o_y, &y, sizeof y);
    }

    // After a run: the newest history of each line back to its front.
    [[gnu::always_inline]] void EndInterpolation(int32_t i_inCount, int32_t i_shortCount)
    {
        ShiftBack(m_in, c_inHistory, i_inCount);
        ShiftBack(m_short, c_shortHistory, i_shortCount);
    }
    [[gnu::always_inline]] void EndLowRateDecimation(int32_t i_frames)
    {
        ShiftBack(m_over, c_overHistory, 8 * i_frames);
        ShiftBack(m_decim, c_decimHistory, 2 * i_frames);
    }
    [[gnu::always_inline]] void EndHighRateDecimation(int32_t i_frames)
    {
        ShiftBack(m_over, c_overHistory, 4 * i_frames);
    }

private:
    // A run of one host sample, the stage called in between.
    template <bool t_lowRate, class TStage>
    [[gnu::always_inline]] double OneSample(double i_x, TStage& i_stage)
    {
        double u[t_lowRate ? 8 : 4];
        if constexpr (t_lowRate)
            InterpolateLowRate(&i_x, 1, u);
        else
            InterpolateHighRate(&i_x, 1, u);
        for (double& v : u)
            v = i_stage(v);
        double y;
        if constexpr (t_lowRate)
            DecimateLowRate(u, 1, &y);
        else
            DecimateHighRate(u, 1, &y);
        return y;
    }

    // The last i_history samples of a line of i_history + i_count back to
    // its front.
    static void ShiftBack(double* io_line, int32_t i_history, int32_t i_count)
    {
        std::memmove(io_line, io_line + i_count, sizeof(double) * size_t(i_history));
    }

    // The kernels rearranged for the pieces: the 4x phases tap by tap, the
    // 142-tap decimator padded to whole vectors.
    void ArrangeKernels();

    static constexpr int32_t c_inHistory = c_distortionUpTaps - 1;
    static constexpr int32_t c_shortHistory = c_distortionShortTaps - 1;
    static constexpr int32_t c_overHistory = c_distortionOverTaps - 1;
    static constexpr int32_t c_decimHistory = c_distortionDecimTaps - 2;
    static constexpr int32_t c_paddedDecimTaps = (c_distortionDecimTaps + 7) / 8 * 8;

    SDistortionKernels m_kernels;
    TQuad m_quadKernel[c_distortionShortTaps];
    // The 2x interpolator's taps, each in every lane: both phases' tap k at
    // [k][0] and [k][1], so that each product takes its tap straight from
    // memory rather than through a broadcast of its own.
    TQuad m_upKernels[c_distortionUpTaps][2];
    double m_decimPadded[c_paddedDecimTaps];
    // The lines. A padded kernel's zero taps read past the newest sample of
    // its window: the lines have that room, are cleared and only ever hold
    // finite samples, so those products are 0.
    double m_in[c_inHistory + c_runFrames];
    double m_short[c_shortHistory + c_shortRunRoom];
    double m_over[c_overHistory + 8 * c_runFrames];
    double m_decim[c_decimHistory + 2 * c_runFrames + c_paddedDecimTaps - c_distortionDecimTaps];
};
