#include "Common/DSP/CUpDownSampler.h"

#include "Common/DSP/DesignWindowedSinc.h"

#include <algorithm>

namespace {

double Dot(const double* i_a, const double* i_b, int32_t i_count)
{
    double sum = 0.0;
    for (int32_t j = 0; j < i_count; ++j)
        sum += i_a[j] * i_b[j];
    return sum;
}

}  // namespace

CUpDownSampler::CUpDownSampler(int32_t i_phaseCount, int32_t i_tapsPerPhase, double i_cutoff,
                               bool i_normalise)
{
    // A non-positive count makes an inert sampler that answers 0.0.
    m_phaseCount = i_phaseCount > 0 ? i_phaseCount : 0;
    m_taps = i_tapsPerPhase > 0 ? i_tapsPerPhase : 0;
    m_downTaps = m_phaseCount * m_taps;

    m_upLine.assign(size_t(2) * size_t(m_taps), 0.0);
    m_downLine.assign(size_t(2) * size_t(m_downTaps), 0.0);
    m_upKernels.assign(size_t(m_downTaps), 0.0);
    m_downKernel.assign(size_t(m_downTaps), 0.0);

    for (int32_t p = 0; p < m_phaseCount; ++p)
        DesignWindowedSinc(m_upKernels.data() + size_t(p) * size_t(m_taps), p, m_phaseCount, m_taps,
                           float(i_cutoff), i_normalise);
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

void CUpDownSampler::PushUpsampleInput(double i_x)
{
    if (m_taps < 1)
        return;
    m_upLine[size_t(m_upPos)] = i_x;
    m_upLine[size_t(m_upPos + m_taps)] = i_x;
    if (++m_upPos == m_taps)
        m_upPos = 0;
}

double CUpDownSampler::UpsampleOutput(int32_t i_phase) const
{
    if (m_taps < 1 || i_phase < 0 || i_phase >= m_phaseCount)
        return 0.0;
    // After a push the position names the oldest sample of the window.
    return Dot(m_upLine.data() + m_upPos, m_upKernels.data() + size_t(i_phase) * size_t(m_taps),
               m_taps);
}

void CUpDownSampler::PushDownsampleInput(double i_x)
{
    if (m_downTaps < 1)
        return;
    m_downLine[size_t(m_downPos)] = i_x;
    m_downLine[size_t(m_downPos + m_downTaps)] = i_x;
    if (++m_downPos == m_downTaps)
        m_downPos = 0;
}

double CUpDownSampler::DownsampleOutput() const
{
    if (m_downTaps < 1)
        return 0.0;
    return Dot(m_downLine.data() + m_downPos, m_downKernel.data(), m_downTaps);
}

const double* CUpDownSampler::GetUpsampleKernel(int32_t i_phase) const
{
    if (i_phase < 0 || i_phase >= m_phaseCount)
        return nullptr;
    return m_upKernels.data() + size_t(i_phase) * size_t(m_taps);
}
