/*
 * Divides all six coefficients by twice i_c3, which must be nonzero: with i_c3 = 4, 2 becomes
 * 0.25.
 */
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
