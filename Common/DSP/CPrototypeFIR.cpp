#include "Common/DSP/CPrototypeFIR.h"

#include <algorithm>
#include <cstdio>

#include "Common/DSP/CUpDownSampler.h"

namespace {

constexpr int32_t c_oversampleBelowRate = 50000;
constexpr int32_t c_decimatorLength = 52;
constexpr int32_t c_decimatorHalf = c_decimatorLength / 2;

}  // namespace

CPrototypeFIR::CPrototypeFIR(int32_t i_sectionCount)
{
    m_sectionCount = i_sectionCount > 0 ? i_sectionCount : 0;
    m_sections.resize(size_t(m_sectionCount));
}

CPrototypeFIR::~CPrototypeFIR() = default;

CBiquadT<double>& CPrototypeFIR::GetSection(uint32_t i_index)
{
    if (i_index >= uint32_t(m_sectionCount))
        return m_defaultSection;
    return m_sections[i_index];
}

void CPrototypeFIR::SetSampleRate(int32_t i_rate)
{
    int32_t working = i_rate;
    if (i_rate < c_oversampleBelowRate) {
        working = 2 * i_rate;
        m_samplerLength = c_decimatorLength;
        if (!m_sampler)
            m_sampler = std::make_unique<CUpDownSampler>(2, c_decimatorHalf, 1.0, false);
    } else {
        // The sampler is kept for a later low rate, but a kernel designed at
        // the plain rate must not be decimated.
        m_samplerLength = 0;
    }
    m_sampleRate = float(working);
    for (auto& section : m_sections)
        section.m_sampleRate = float(working);
}

double CPrototypeFIR::CascadeResponse(double i_x)
{
    double y = i_x;
    for (auto& section : m_sections)
        y = section.Process(y);
    return y;
}

void CPrototypeFIR::Process(double* o_kernel, int32_t i_taps, double i_impulse)
{
    if (o_kernel == nullptr || i_taps < 1)
        return;
    const int64_t n = i_taps;
    const bool decimate = m_samplerLength != 0 && m_sampler;

    // Ten kernel lengths of impulse response; the decimating path reads up to
    // n + 26 lags, which short kernels must still have.
    int64_t m = 10 * n;
    if (decimate)
        m = std::max<int64_t>(m, n + c_decimatorHalf + 1);
    if (int64_t(m_designScratch.size()) < m)
        m_designScratch.resize(size_t(m));
    double* scratch = m_designScratch.data();

    for (auto& section : m_sections)
        section.Reset();
    double y = CascadeResponse(i_impulse);
    for (int64_t k = 0; k < m; ++k) {
        scratch[k] = y;
        y = CascadeResponse(0.0);
    }
    // Backwards through the cascade again: the result is zero-phase, the
    // lag-0 value at scratch[0] and lag k (either sign) at scratch[k].
    for (auto& section : m_sections)
        section.Reset();
    for (int64_t k = m - 1; k >= 0; --k)
        scratch[k] = CascadeResponse(scratch[k]);

    if (!decimate) {
        const int64_t c = n / 2;
        for (int64_t i = 0; i < c; ++i)
            o_kernel[i] = scratch[c - 1 - i];
        for (int64_t j = 0; j < n - c; ++j)
            o_kernel[c + j] = scratch[j + 1];
        return;
    }

    // The kernel at twice the rate is the lag sequence run from lag n + 25
    // through 0 and out to the other side; lag -k is lag k. Two samples go
    // into the decimator per output tap.
    auto lag = [scratch](int64_t i_t) { return scratch[i_t < 0 ? -i_t : i_t]; };
    for (int64_t t = n + c_decimatorHalf - 1; t >= n - c_decimatorHalf; --t)
        m_sampler->PushDownsampleInput(lag(t));
    int64_t t = n - c_decimatorHalf - 1;
    for (int64_t i = 0; i < n; ++i) {
        m_sampler->PushDownsampleInput(lag(t));
        m_sampler->PushDownsampleInput(lag(t - 1));
        t -= 2;
        o_kernel[i] = m_sampler->DownsampleOutput();
        if (m_diagnostics)
            std::fprintf(stderr, "%d: %g\n", int(i), o_kernel[i]);
    }
}

void CPrototypeFIR::ProcessFloat(float* o_kernel, int32_t i_taps, double i_impulse)
{
    if (o_kernel == nullptr || i_taps < 1)
        return;
    if (int64_t(m_floatScratch.size()) < i_taps)
        m_floatScratch.resize(size_t(i_taps));
    Process(m_floatScratch.data(), i_taps, i_impulse);
    for (int32_t i = 0; i < i_taps; ++i)
        o_kernel[i] = float(m_floatScratch[size_t(i)]);
}
