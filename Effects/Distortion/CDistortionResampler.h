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
// back to the front. The interpolators and the 142-tap decimator compute
// eight neighbouring outputs at once (one per vector lane, each a plain sum
// over its taps), the 142-tap decimator from its input split into its two
// phases. Everything is held inline: nothing is allocated, ever.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Common/DSP/DspDot.h"
#include "Effects/Distortion/DistortionDesign.h"

class CDistortionResampler {
public:
    // The most host samples one call of the run functions takes.
    static constexpr int32_t c_runFrames = 64;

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
    // decimators. The stage's loop then runs on its own, with no convolution
    // in between. All of these are inlined into the caller's loop (which may
    // be built for a wider instruction set than this header's default).
    [[gnu::always_inline]] void InterpolateLowRate(const double* i_x, int32_t i_frames, double* o_u)
    {
        std::copy_n(i_x, i_frames, m_in + c_inHistory);
        const double* h0 = m_kernels.m_up2x71;
        const double* h1 = m_kernels.m_up2x71 + c_distortionUpTaps;
        for (int32_t n0 = 0; n0 < i_frames; n0 += c_lanes) {
            // Window of output n: m_in[n .. n + 70].
            TLanes d0, d1;
            TwoKernels(m_in + n0, h0, m_in + n0, h1, c_distortionUpTaps, d0, d1);
            const int32_t lanes = std::min(c_lanes, i_frames - n0);
            double* d = m_short + c_shortHistory + 2 * n0;
            for (int32_t l = 0; l < lanes; ++l) {
                d[2 * l] = d0[l];
                d[2 * l + 1] = d1[l];
            }
        }
        ShiftBack(m_in, c_inHistory, i_frames);
        QuadPhases(2 * i_frames, o_u);
    }

    [[gnu::always_inline]] void DecimateLowRate(const double* i_t, int32_t i_frames, double* o_y)
    {
        std::copy_n(i_t, 8 * i_frames, m_over + c_overHistory);
        // The 64-tap decimator's outputs go to the 142-tap one's two phase
        // lines: e(2a + r) at m_decimPhase[r][70 + a].
        for (int32_t a = 0; a < i_frames; ++a)
            for (int32_t r = 0; r < 2; ++r)
                m_decimPhase[r][c_decimHistory + a] =
                    DspDot(m_over + 4 * (2 * a + r) + 3, m_kernels.m_decim64, c_distortionOverTaps);
        ShiftBack(m_over, c_overHistory, 8 * i_frames);
        // Window of output n: e(2n - 140 .. 2n + 1); tap 2i + r weighs
        // e(2(n - 70 + i) + r) = m_decimPhase[r][n + i].
        const double* k0 = m_decimKernel[0];
        const double* k1 = m_decimKernel[1];
        for (int32_t n0 = 0; n0 < i_frames; n0 += c_lanes) {
            TLanes y0, y1;
            TwoKernels(m_decimPhase[0] + n0, k0, m_decimPhase[1] + n0, k1, c_decimPhaseTaps, y0, y1);
            const TLanes y = y0 + y1;
            const int32_t lanes = std::min(c_lanes, i_frames - n0);
            for (int32_t l = 0; l < lanes; ++l)
                o_y[n0 + l] = y[l];
        }
        ShiftBack(m_decimPhase[0], c_decimHistory, i_frames);
        ShiftBack(m_decimPhase[1], c_decimHistory, i_frames);
    }

    [[gnu::always_inline]] void InterpolateHighRate(const double* i_x, int32_t i_frames, double* o_u)
    {
        std::copy_n(i_x, i_frames, m_short + c_shortHistory);
        QuadPhases(i_frames, o_u);
    }

    [[gnu::always_inline]] void DecimateHighRate(const double* i_t, int32_t i_frames, double* o_y)
    {
        std::copy_n(i_t, 4 * i_frames, m_over + c_overHistory);
        for (int32_t n = 0; n < i_frames; ++n)
            o_y[n] = DspDot(m_over + 4 * n + 3, m_kernels.m_decim64, c_distortionOverTaps);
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

    static constexpr int32_t c_lanes = 8;
    typedef double TLanes __attribute__((vector_size(8 * sizeof(double))));
    typedef double TQuad __attribute__((vector_size(4 * sizeof(double))));

    // Eight samples from i_x on (by reference: a 64-byte vector passed by
    // value would depend on the instruction set).
    [[gnu::always_inline]] static void Load(TLanes& o_v, const double* i_x) { std::memcpy(&o_v, i_x, sizeof o_v); }

    // Eight neighbouring outputs of two kernels of i_taps taps: lane l of
    // o_y0 is the sum over k of i_k0[k] i_x0[l + k], and likewise for o_y1.
    // Even and odd taps are summed apart to shorten the chains of additions.
    [[gnu::always_inline]] static void TwoKernels(const double* i_x0, const double* i_k0, const double* i_x1,
                                                  const double* i_k1, int32_t i_taps, TLanes& o_y0, TLanes& o_y1)
    {
        TLanes a0 = {}, a1 = {}, b0 = {}, b1 = {};
        TLanes v0, v1, w0, w1;
        int32_t k = 0;
        for (; k + 1 < i_taps; k += 2) {
            Load(v0, i_x0 + k);
            Load(v1, i_x1 + k);
            Load(w0, i_x0 + k + 1);
            Load(w1, i_x1 + k + 1);
            a0 += i_k0[k] * v0;
            b0 += i_k1[k] * v1;
            a1 += i_k0[k + 1] * w0;
            b1 += i_k1[k + 1] * w1;
        }
        for (; k < i_taps; ++k) {
            Load(v0, i_x0 + k);
            Load(v1, i_x1 + k);
            a0 += i_k0[k] * v0;
            b0 += i_k1[k] * v1;
        }
        o_y0 = a0 + a1;
        o_y1 = b0 + b1;
    }

    // The last i_history samples of a line of i_history + i_count back to
    // its front.
    static void ShiftBack(double* io_line, int32_t i_history, int32_t i_count)
    {
        std::memmove(io_line, io_line + i_count, sizeof(double) * size_t(i_history));
    }

    // The four sub-phases of the 4x interpolator for the newest i_count
    // samples of the short line: output 4m + q from window m_short[m .. m + 7],
    // the four phases as the lanes of one vector.
    [[gnu::always_inline]] void QuadPhases(int32_t i_count, double* o_u)
    {
        for (int32_t m = 0; m < i_count; ++m) {
            TQuad acc = {};
            for (int32_t k = 0; k < c_distortionShortTaps; ++k)
                acc += m_short[m + k] * m_quadKernel[k];
            std::memcpy(o_u + 4 * m, &acc, sizeof acc);
        }
        ShiftBack(m_short, c_shortHistory, i_count);
    }

    // The kernels rearranged for the runs: the 4x phases tap by tap, the
    // 142-tap decimator by phase.
    void ArrangeKernels();

    static constexpr int32_t c_inHistory = c_distortionUpTaps - 1;
    static constexpr int32_t c_shortHistory = c_distortionShortTaps - 1;
    static constexpr int32_t c_overHistory = c_distortionOverTaps - 1;
    static constexpr int32_t c_decimPhaseTaps = c_distortionDecimTaps / 2;
    static constexpr int32_t c_decimHistory = c_decimPhaseTaps - 1;
    static_assert(c_distortionDecimTaps % 2 == 0, "the 142-tap decimator splits into two phases");

    SDistortionKernels m_kernels;
    TQuad m_quadKernel[c_distortionShortTaps];
    double m_decimKernel[2][c_decimPhaseTaps];
    // The lines. The lanes of a run's last vector may read up to seven
    // samples past its newest (their results are dropped): the lines with
    // vector reads have that room.
    double m_in[c_inHistory + c_runFrames + c_lanes];
    double m_short[c_shortHistory + 2 * c_runFrames];
    double m_over[c_overHistory + 8 * c_runFrames];
    double m_decimPhase[2][c_decimHistory + c_runFrames + c_lanes];
};
