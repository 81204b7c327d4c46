#pragma once
// Designs linear-phase FIR kernels from a cascade of biquad sections: the
// cascade's impulse response, filtered once more backwards in time, is the
// zero-phase kernel whose response is amplitude x |H(f)|^2, centred on tap
// n/2 - 1.
//
// Below 50 kHz the sections run at twice the rate (so their responses are
// not cramped near Nyquist) and the kernel is decimated back to the caller's
// rate through a 52-tap half-band decimator. On request (SetDiagnostics)
// each tap designed that way is also written to standard error as a
// diagnostic line "index: value"; by default the design is silent.
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/DSP/CBiquadT.h"

class CUpDownSampler;

class CPrototypeFIR
{
public:
    explicit CPrototypeFIR(int32_t i_sectionCount);
    virtual ~CPrototypeFIR();
    CPrototypeFIR(const CPrototypeFIR&) = delete;
    CPrototypeFIR& operator=(const CPrototypeFIR&) = delete;

    // Writes an n-tap kernel for an impulse of the given amplitude.
    virtual void Process(double* o_kernel, int32_t i_taps, double i_impulse);
    // The same, converted to float.
    virtual void ProcessFloat(float* o_kernel, int32_t i_taps, double i_impulse);

    // The section at the index, or a shared default section when the index is
    // not below the count; owners set the coefficients through it.
    CBiquadT<double>& GetSection(uint32_t i_index);
    int32_t GetSectionCount() const { return m_sectionCount; }

    // Sets the caller's rate; every section gets the working rate (twice the
    // rate below 50 kHz).
    void SetSampleRate(int32_t i_rate);
    float GetSampleRate() const { return m_sampleRate; }

    // Whether the decimating design writes its taps to standard error.
    void SetDiagnostics(bool i_on) { m_diagnostics = i_on; }

private:
    double CascadeResponse(double i_x);

    float m_sampleRate = 44100.0f;
    std::vector<CBiquadT<double>> m_sections;
    CBiquadT<double> m_defaultSection;
    int32_t m_sectionCount = 0;
    std::vector<double> m_designScratch;
    std::vector<double> m_floatScratch;
    std::unique_ptr<CUpDownSampler> m_sampler;
    // 52 while the sections run at twice the rate, 0 otherwise.
    int32_t m_samplerLength = 0;
    bool m_diagnostics = false;
};
