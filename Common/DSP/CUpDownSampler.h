#pragma once
// Polyphase up-sampler and decimator by a factor P.
//
// Up: one PushUpsampleInput per input sample, then UpsampleOutput(k) for
// k = 0..P-1 gives the P output samples in time order. Kernel k is the
// windowed sinc of phase k of P over T taps, so output k of input n lies at
// input time n - T/2 + k/P: the up path delays by T/2 input samples.
//
// Down: P PushDownsampleInput calls, then one DownsampleOutput. The kernel is
// the windowed sinc of P T taps with cut-off c / P, centred PT/2 samples
// (T/2 output samples) back from the newest input.
//
// Up then down therefore returns the input delayed by T - (P - 1)/P input
// samples (23.5 for P = 2, T = 24). Without normalisation the up kernels have
// a DC gain of about 1/c and the down kernel about P/c.
//
// Both histories are mirrored rings (every sample is stored twice, one line
// length apart), so the newest T (or PT) samples are always contiguous and
// each output is one straight dot product, inlined into the caller's loop.
// Pushing and reading never allocate.
#include <cstdint>
#include <vector>

#include "Common/DSP/DspDot.h"

class CUpDownSampler
{
public:
    CUpDownSampler(int32_t i_phaseCount, int32_t i_tapsPerPhase, double i_cutoff, bool i_normalise);
    virtual ~CUpDownSampler() = default;

    // Clears both histories and positions.
    void Reset();

    void PushUpsampleInput(double i_x)
    {
        if (m_taps < 1)
            return;
        m_upLine[size_t(m_upPos)] = i_x;
        m_upLine[size_t(m_upPos + m_taps)] = i_x;
        if (++m_upPos == m_taps)
            m_upPos = 0;
    }
    // Output of phase k (0..P-1) for the newest input; 0.0 without taps or
    // for a phase out of range.
    double UpsampleOutput(int32_t i_phase) const
    {
        if (m_taps < 1 || i_phase < 0 || i_phase >= m_phaseCount)
            return 0.0;
        // After a push the position names the oldest sample of the window.
        return DspDot(m_upLine.data() + m_upPos, m_upKernels.data() + size_t(i_phase) * size_t(m_taps), m_taps);
    }

    void PushDownsampleInput(double i_x)
    {
        if (m_downTaps < 1)
            return;
        m_downLine[size_t(m_downPos)] = i_x;
        m_downLine[size_t(m_downPos + m_downTaps)] = i_x;
        if (++m_downPos == m_downTaps)
            m_downPos = 0;
    }
    double DownsampleOutput() const
    {
        if (m_downTaps < 1)
            return 0.0;
        return DspDot(m_downLine.data() + m_downPos, m_downKernel.data(), m_downTaps);
    }

    int32_t GetPhaseCount() const { return m_phaseCount; }
    int32_t GetTapsPerPhase() const { return m_taps; }
    // Kernel p of the up path (T values) and the decimation kernel (PT values).
    const double* GetUpsampleKernel(int32_t i_phase) const;
    const double* GetDecimationKernel() const { return m_downKernel.data(); }

private:
    std::vector<double> m_upLine;    // 2T
    std::vector<double> m_downLine;  // 2PT
    int32_t m_upPos = 0;
    int32_t m_downPos = 0;
    std::vector<double> m_upKernels;   // P x T, kernel p at pT
    std::vector<double> m_downKernel;  // PT
    int32_t m_taps = 0;                // T
    int32_t m_downTaps = 0;            // PT
    int32_t m_phaseCount = 0;          // P
};
