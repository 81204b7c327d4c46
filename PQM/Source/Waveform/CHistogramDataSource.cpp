#include "PQM/Source/Waveform/CHistogramDataSource.h"

#include <algorithm>

void CHistogramDataSource::AddSample(uint32_t i_bin, float, bool i_excluded)
{
    ++m_total;
    if (i_bin >= m_bins.size())
        m_bins.resize(size_t(i_bin) + 1);
    SHistogramBin& bin = m_bins[i_bin];
    ++bin.m_count;
    if (!i_excluded)
        ++bin.m_includedCount;
}

void CHistogramDataSource::RemoveSample(uint32_t i_bin, float, bool i_excluded)
{
    if (m_total == 0)
        return;
    --m_total;
    if (i_bin >= m_bins.size())
        return;
    SHistogramBin& bin = m_bins[i_bin];
    // A removal that was never added leaves the counts at zero.
    if (bin.m_count > 0)
        --bin.m_count;
    if (!i_excluded && bin.m_includedCount > 0)
        --bin.m_includedCount;
}

void CHistogramDataSource::Clear()
{
    m_bins.clear();
    m_total = 0;
}

void CHistogramDataSource::Update()
{
    uint32_t largest = 0;
    for (const SHistogramBin& bin : m_bins)
        largest = std::max(largest, bin.m_count);
    // With every bin empty there is nothing to scale by: all bars are empty.
    for (SHistogramBin& bin : m_bins) {
        bin.m_countLength = largest > 0 ? float(bin.m_count) / float(largest) : 0.0f;
        bin.m_includedLength = largest > 0 ? float(bin.m_includedCount) / float(largest) : 0.0f;
    }
    NotifyClients();
}
