/*
 * Sizes the histories and designs the kernels once, at construction; the inline push and output
 * methods index by these sizes, so the counts must not change afterwards.
 */
#include "Common/DSP/CUpDownSampler.h"

#include "Common/DSP/DesignWindowedSinc.h"

#include <algorithm>

CUpDownSampler::CUpDownSampler(int32_t i_phaseCount, int32_t i_tapsPerPhase, double i_cutoff,
                               bool i_normalise)
{
    // A non-positive count makes an inert sampler that answers 0.0.
    m_phaseCount = i_phaseCount > 0 ? i_phaseCount : 0;
    m_taps = i_tapsPerPhase > 0 ? i_tapsPerPhase : 0;
    m_downTaps = m_phaseCount * m_taps;

    // The doubled length lets a window start at any position without wrapping: with 24 taps, one
    // starting at 23 ends at index 46 of 48.
    m_upLine.assign(size_t(2) * size_t(m_taps), 0.0);
    m_downLine.assign(size_t(2) * size_t(m_downTaps), 0.0);
    m_upKernels.assign(size_t(m_downTaps), 0.0);
    m_downKernel.assign(size_t(m_downTaps), 0.0);

    for (int32_t p = 0; p < m_phaseCount; ++p)
        DesignWindowedSinc(m_upKernels.data() + size_t(p) * size_t(m_taps), p, m_phaseCount, m_taps,
                           float(i_cutoff), i_normalise);
    // With 2 phases and a cut-off of 1.0, this kernel is designed at 0.5. The guard keeps the
    // reciprocal finite.
    if (m_phaseCount > 0)
        DesignWindowedSinc(m_downKernel.data(), 0, 1, m_downTaps,
                           float((1.0 / double(m_phaseCount)) * i_cutoff), i_normalise);
}

void CUpDownSampler::Reset()
{
    m_upPos = 0;
    m_downPos = 0;
    std::fill(m_upLine.begin(), m_upLine.end(), 0.0);
    std::fill(m_downLine.begin(), m_downLine.end(), 0.0);
}

const double* CUpDownSampler::GetUpsampleKernel(int32_t i_phase) const
{
    if (i_phase < 0 || i_phase >= m_phaseCount)
        return nullptr;
    return m_upKernels.data() + size_t(i_phase) * size_t(m_taps);
}
