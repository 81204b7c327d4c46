#include "Effects/Distortion/CDistortionResampler.h"

#include <algorithm>
#include <iterator>

CDistortionResampler::CDistortionResampler() : m_kernels{}
{
    PadKernels();
    Clear();
}

void CDistortionResampler::Initialize()
{
    BuildDistortionKernels(m_kernels);
    PadKernels();
    Clear();
}

void CDistortionResampler::PadKernels()
{
    for (int32_t p = 0; p < 2; ++p) {
        std::fill(std::begin(m_up72[p]), std::end(m_up72[p]), 0.0);
        std::copy_n(m_kernels.m_up2x71 + p * c_distortionUpTaps, c_distortionUpTaps, m_up72[p]);
    }
    std::fill(std::begin(m_decim144), std::end(m_decim144), 0.0);
    std::copy_n(m_kernels.m_decim142, c_distortionDecimTaps, m_decim144);
}

void CDistortionResampler::Clear()
{
    std::fill(std::begin(m_inRing), std::end(m_inRing), 0.0);
    std::fill(std::begin(m_shortRing), std::end(m_shortRing), 0.0);
    std::fill(std::begin(m_overRing), std::end(m_overRing), 0.0);
    std::fill(std::begin(m_decimRing), std::end(m_decimRing), 0.0);
    m_inPos = m_shortPos = m_overPos = m_decimPos = 0;
}
