#pragma once
// Abstract one-sample filter. The sample rate is kept for the owner, which
// computes the coefficients; the filters themselves never read it (a rate of
// 0 means "not set yet", and owners treat it as 44100 Hz).

template <typename T>
class CFilterBase
{
public:
    CFilterBase() = default;
    CFilterBase(const CFilterBase&) = default;
    CFilterBase& operator=(const CFilterBase&) = default;
    virtual ~CFilterBase() = default;

    // Clears the filter's history; coefficients stay.
    virtual void Reset() = 0;
    // Runs one sample through the filter and answers the output.
    virtual T Process(T i_x) = 0;

    float m_sampleRate = 0.0f;
};
