#pragma once
// Second-order section in direct form I:
//   y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2
// with the coefficients already divided by a0. A new section passes its input
// unchanged (b0 = 1, everything else 0).
//
// The record is deliberately open: owners compute and write the five
// coefficients themselves, and hot loops may evaluate the section inline
// without the virtual call.
#include "Common/DSP/CFilterBase.h"

template <typename T>
class CBiquadT : public CFilterBase<T>
{
public:
    void Reset() override
    {
        m_y1 = m_y2 = m_x1 = m_x2 = T(0);
    }

    T Process(T i_x) override
    {
        const T y = m_b0 * i_x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_y2 = m_y1;
        m_y1 = y;
        m_x2 = m_x1;
        m_x1 = i_x;
        return y;
    }

    // Sets the five normalised coefficients; the history is left alone.
    void SetCoefficients(T i_b0, T i_b1, T i_b2, T i_a1, T i_a2)
    {
        m_b0 = i_b0;
        m_b1 = i_b1;
        m_b2 = i_b2;
        m_a1 = i_a1;
        m_a2 = i_a2;
    }

    // Output history, then input history.
    T m_y1 = T(0);
    T m_y2 = T(0);
    T m_x1 = T(0);
    T m_x2 = T(0);
    // Coefficients.
    T m_b0 = T(1);
    T m_b1 = T(0);
    T m_b2 = T(0);
    T m_a1 = T(0);
    T m_a2 = T(0);
};

extern template class CBiquadT<double>;
