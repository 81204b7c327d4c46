#pragma once
// The distortion pedal's resampling chain around its drive stage.
//
// 8x (host rates up to 50 kHz): a 2x interpolator of 71 taps at fs, a 4x
// interpolator of 8 taps at 2 fs, the stage at 8 fs, a decimator by 4 of 64
// taps and a decimator by 2 of 142 taps. 77 host samples of delay.
// 4x (higher rates): the 4x interpolator at fs, the stage at 4 fs and the
// 64-tap decimator by 4. 12 host samples of delay.
//
// The rings of 71, 64 and 142 entries are stored twice in a row, so every
// long convolution reads one contiguous run, oldest first; the 8-entry ring
// wraps. Everything is held inline: nothing is allocated, ever.
#include <cstdint>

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
    template <class TStage>
    double LowRateSample(double i_x, TStage&& i_stage)
    {
        m_inRing[m_inPos] = i_x;
        m_inRing[m_inPos + c_distortionUpTaps] = i_x;
        if (++m_inPos == c_distortionUpTaps)
            m_inPos = 0;
        for (int32_t p = 0; p < 2; ++p) {
            const double d = Dot(m_inRing + m_inPos, m_kernels.m_up2x71 + p * c_distortionUpTaps, c_distortionUpTaps);
            WriteShort(d);
            RunQuadPhases(i_stage);
            const double e = Dot(m_overRing + m_overPos, m_kernels.m_decim64, c_distortionOverTaps);
            m_decimRing[m_decimPos] = e;
            m_decimRing[m_decimPos + c_distortionDecimTaps] = e;
            ++m_decimPos;
        }
        if (m_decimPos >= c_distortionDecimTaps)
            m_decimPos = 0;
        return Dot(m_decimRing + m_decimPos, m_kernels.m_decim142, c_distortionDecimTaps);
    }

    // One host sample through the 4x chain; i_stage is called four times.
    template <class TStage>
    double HighRateSample(double i_x, TStage&& i_stage)
    {
        WriteShort(i_x);
        RunQuadPhases(i_stage);
        return Dot(m_overRing + m_overPos, m_kernels.m_decim64, c_distortionOverTaps);
    }

private:
    static double Dot(const double* i_a, const double* i_b, int32_t i_count)
    {
        double sum = 0.0;
        for (int32_t k = 0; k < i_count; ++k)
            sum += i_a[k] * i_b[k];
        return sum;
    }

    void WriteShort(double i_x)
    {
        m_shortRing[m_shortPos] = i_x;
        m_shortPos = (m_shortPos + 1) & (c_distortionShortTaps - 1);
    }

    // The four sub-phases of the 4x interpolator, each run through the stage
    // into the over-sampled ring.
    template <class TStage>
    void RunQuadPhases(TStage& i_stage)
    {
        for (int32_t q = 0; q < 4; ++q) {
            const double* kernel = m_kernels.m_up4x8 + q * c_distortionShortTaps;
            double u = 0.0;
            for (int32_t j = 0; j < c_distortionShortTaps; ++j)
                u += m_shortRing[(m_shortPos + j) & (c_distortionShortTaps - 1)] * kernel[j];
            const double t = i_stage(u);
            m_overRing[m_overPos] = t;
            m_overRing[m_overPos + c_distortionOverTaps] = t;
            if (++m_overPos == c_distortionOverTaps)
                m_overPos = 0;
        }
    }

    static_assert((c_distortionShortTaps & (c_distortionShortTaps - 1)) == 0, "short ring wraps by mask");

    SDistortionKernels m_kernels;
    double m_inRing[2 * c_distortionUpTaps];
    double m_shortRing[c_distortionShortTaps];
    double m_overRing[2 * c_distortionOverTaps];
    double m_decimRing[2 * c_distortionDecimTaps];
    int32_t m_inPos = 0;
    int32_t m_shortPos = 0;
    int32_t m_overPos = 0;
    int32_t m_decimPos = 0;
};
