/*
 * Prepares the resampler's kernels and sample lines. Kernels are designed first, then copied into
 * the layouts the vector loops read, so ArrangeKernels has to follow every change to m_kernels.
 */
#include "Effects/Distortion/CDistortionResampler.h"

#include <algorithm>
#include <iterator>

CDistortionResampler::CDistortionResampler() : m_kernels{}
{
    // The kernels are still all zero here, so the chain puts out silence until Initialize has run.
    ArrangeKernels();
    Clear();
}

void CDistortionResampler::Initialize()
{
    BuildDistortionKernels(m_kernels);
    ArrangeKernels();
    Clear();
}

void CDistortionResampler::ArrangeKernels()
{
    // Phase becomes the lane: phase 2, tap 3 moves from index 19 to [3][2].
    for (int32_t k = 0; k < c_distortionShortTaps; ++k)
        for (int32_t q = 0; q < 4; ++q)
            m_quadKernel[k][q] = m_kernels.m_up4x8[q * c_distortionShortTaps + k];
    for (int32_t k = 0; k < c_distortionUpTaps; ++k)
        for (int32_t p = 0; p < 2; ++p)
            for (int32_t l = 0; l < 4; ++l)
                m_upKernels[k][p][l] = m_kernels.m_up2x71[p * c_distortionUpTaps + k];
    // 142 taps pad to 144, and the last two must stay zero.
    std::fill(std::begin(m_decimPadded), std::end(m_decimPadded), 0.0);
    std::copy_n(m_kernels.m_decim142, c_distortionDecimTaps, m_decimPadded);
}

void CDistortionResampler::Clear()
{
    std::fill(std::begin(m_in), std::end(m_in), 0.0);
    std::fill(std::begin(m_short), std::end(m_short), 0.0);
    std::fill(std::begin(m_over), std::end(m_over), 0.0);
    std::fill(std::begin(m_decim), std::end(m_decim), 0.0);
}
