#include "Effects/Distortion/CDistortionResampler.h"

#include <algorithm>
#include <iterator>

CDistortionResampler::CDistortionResampler() : m_kernels{}
{
    Clear();
}

void CDistortionResampler::Initialize()
{
    BuildDistortionKernels(m_kernels);
    Clear();
}

void CDistortionResampler::Clear()
{
    std::fill(std::begin(m_inRing), std::end(m_inRing), 0.0);
    std::fill(std::begin(m_shortRing), std::end(m_shortRing), 0.0);
    std::fill(std::begin(m_overRing), std::end(m_overRing), 0.0);
    std::fill(std::begin(m_decimRing), std::end(m_decimRing), 0.0);
    m_inPos = m_shortPos = m_overPos = m_decimPos = 0;
}
