#include "Effects/Distortion/CDistortionResampler.h"

#include <algorithm>
#include <iterator>

CDistortionResampler::CDistortionResampler() : m_kernels{}
{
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
    for (int32_t k = 0; k < c_distortionShortTaps; ++k)
        for (int32_t q = 0; q < 4; ++q)
            m_quadKernel[k][q] = m_kernels.m_up4x8[q * c_distortionShortTaps + k];
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t i = 0; i < c_decimPhaseTaps; ++i)
            m_decimKernel[r][i] = m_kernels.m_decim142[2 * i + r];
}

void CDistortionResampler::Clear()
{
    std::fill(std::begin(m_in), std::end(m_in), 0.0);
    std::fill(std::begin(m_short), std::end(m_short), 0.0);
    std::fill(std::begin(m_over), std::end(m_over), 0.0);
    for (auto& line : m_decimPhase)
        std::fill(std::begin(line), std::end(line), 0.0);
}
