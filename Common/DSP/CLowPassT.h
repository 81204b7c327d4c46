#pragma once
// One-pole low-pass: y := p y + c x. Owners set c from the cut-off
// frequency (the one-pole smoothing coefficient) and p = 1 - c.
#include "Common/DSP/CFilterBase.h"

template <typename T>
class CLowPassT : public CFilterBase<T>
{
public:
    void Reset() override { m_y = T(0); }

    T Process(T i_x) override
    {
        m_y = m_p * m_y + m_c * i_x;
        return m_y;
    }

    // Sets the input coefficient and the matching feedback 1 - c.
    void SetCoefficient(T i_c)
    {
        m_c = i_c;
        m_p = T(1) - i_c;
    }

    T m_y = T(0);  // state
    T m_p = T(0);  // feedback coefficient
    T m_c = T(0);  // input coefficient
};

extern template class CLowPassT<double>;
