#pragma once
// The distortion pedal's resampling chain around its drive stage.
//
// 8x (host rates up to 50 kHz): a 2x interpolator of 71 taps at fs, a 4x
// interpolator of 8 taps at 2 fs, the stage at 8 fs, a decimator by 4 of 64
// taps and a decimator by 2 of 142 taps. 77 host samples of delay.
// 4x (higher rates): the 4x interpolator at fs, the stage at 4 fs and the
// 64-tap decimator by 4. 12 host samples of delay.
//
// Every ring is stored twice in a row, so every convolution reads one
// contiguous run, oldest first. The 71- and 142-tap kernels are kept padded
// with zeros to 72 and 144 taps so that each dot product is whole vectors
// (the extra sample read is a ring entry weighted by zero). Everything is
// held inline: nothing is allocated, ever.
#include <cstdint>

#include "Common/DSP/DspDot.h"
#include "Effects/Distortion/DistortionDesign.h"

class CDistortionResampler {
public:
    CDistortionResampler();

    // Designs the kernels and clears the rings.
    void Initialize();
    // Clears the rings and their positions; kernels stay.
    void Clear();

    const SDistortionKernels& GetKernels() const { return m_kernels; }

    // One host sample through the 8x chain; i_stage(u) is called eight
    // times with the working-rate samples and answers the stage's output.
    // Both are inlined into the caller's loop (which may be built for a
    // wider instruction set than this header's default).
    template <class TStage>
    [[gnu::always_inline]] double LowRateSample(double i_x, TStage&& i_stage)
    {
        m_inRing[m_inPos] = i_x;
        m_inRing[m_inPos + c_distortionUpTaps] = i_x;
        if (++m_inPos == c_distortionUpTaps)
            m_inPos = 0;
        double d[2];
        DspDot2(m_inRing + m_inPos, m_up72[0], m_up72[1], c_upPadded, d[0], d[1]);
        for (int32_t p = 0; p < 2; ++p) {
            WriteShort(d[p]);
            RunQuadPhases(i_stage);
            const double e = DspDot(m_overRing + m_overPos, m_kernels.m_decim64, c_distortionOverTaps);
            m_decimRing[m_decimPos] = e;
            m_decimRing[m_decimPos + c_distortionDecimTaps] = e;
            ++m_decimPos;
        }
        if (m_decimPos >= c_distortionDecimTaps)
            m_decimPos = 0;
        return DspDot(m_decimRing + m_decimPos, m_decim144, c_decimPadded);
    }

    // One host sample through the 4x chain; i_stage is called four times.
    template <class TStage>
    [[gnu::always_inline]] double HighRateSample(double i_x, TStage&& i_stage)
    {
        WriteShort(i_x);
        RunQuadPhases(i_stage);
        return DspDot(m_overRing + m_overPos, m_kernels.m_decim64, c_distortionOverTaps);
    }

private:
    static constexpr int32_t c_upPadded = 72;
    static constexpr int32_t c_decimPadded = 144;
    // A padded read from the newest position stays inside the doubled ring
    // (the decimation ring moves two entries at a time).
    static_assert(c_upPadded >= c_distortionUpTaps && (c_distortionUpTaps - 1) + c_upPadded <= 2 * c_distortionUpTaps);
    static_assert(c_decimPadded >= c_distortionDecimTaps &&
                  (c_distortionDecimTaps - 2) + c_decimPadded <= 2 * c_distortionDecimTaps);

    // The padded copies of the 71- and 142-tap kernels.
    void PadKernels();

    [[gnu::always_inline]] void WriteShort(double i_x)
    {
        m_shortRing[m_shortPos] = i_x;
        m_shortRing[m_shortPos + c_distortionShortTaps] = i_x;
        m_shortPos = (m_shortPos + 1) & (c_distortionShortTaps - 1);
    }

    // The four sub-phases of the 4x interpolator, each run through the stage
    // into the over-sampled ring.
    template <class TStage>
    [[gnu::always_inline]] void RunQuadPhases(TStage& i_stage)
    {
        // The four interpolated samples do not depend on the stage: all
        // four first, then the stage in time order.
        const double* window = m_shortRing + m_shortPos;
        double u[4];
        DspDot2(window, m_kernels.m_up4x8, m_kernels.m_up4x8 + c_distortionShortTaps, c_distortionShortTaps, u[0],
                u[1]);
        DspDot2(window, m_kernels.m_up4x8 + 2 * c_distortionShortTaps, m_kernels.m_up4x8 + 3 * c_distortionShortTaps,
                c_distortionShortTaps, u[2], u[3]);
        for (int32_t q = 0; q < 4; ++q) {
            const double t = i_stage(u[q]);
            m_overRing[m_overPos] = t;
            m_overRing[m_overPos + c_distortionOverTaps] = t;
            if (++m_overPos == c_distortionOverTaps)
                m_overPos = 0;
        }
    }

    static_assert((c_distortionShortTaps & (c_distortionShortTaps - 1)) == 0, "short ring wraps by mask");

    SDistortionKernels m_kernels;
    double m_up72[2][c_upPadded];
    double m_decim144[c_decimPadded];
    double m_inRing[2 * c_distortionUpTaps];
    double m_shortRing[2 * c_distortionShortTaps];
    double m_overRing[2 * c_distortionOverTaps];
    double m_decimRing[2 * c_distortionDecimTaps];
    int32_t m_inPos = 0;
    int32_t m_shortPos = 0;
    int32_t m_overPos = 0;
    int32_t m_decimPos = 0;
};
