#include "Common/DSP/CAnalogPrototype.h"

void CAnalogPrototype::SetCoefficients(double i_c0, double i_c1, double i_c2, double i_c3,
                                       double i_c4, double i_c5)
{
    const double norm = 2.0 * i_c3;
    m_c0 = i_c0 / norm;
    m_c1 = i_c1 / norm;
    m_c2 = i_c2 / norm;
    m_c3 = i_c3 / norm;
    m_c4 = i_c4 / norm;
    m_c5 = i_c5 / norm;
}

double CAnalogPrototype::Evaluate(double i_s) const
{
    const double s2 = i_s * i_s;
    return (m_c0 * s2 + m_c1 * i_s + m_c2) / (m_c3 * s2 * i_s + m_c4 * s2 + m_c5);
}
