#pragma once
// Rational function of an analogue prototype curve,
//   (c0 s^2 + c1 s + c2) / (c3 s^3 + c4 s^2 + c5),
// evaluated at a real argument. The stored coefficients are normalised by
// 2 c3, which cancels in the quotient.

class CAnalogPrototype
{
public:
    // Stores each coefficient divided by 2 c3 (so c3 itself becomes 0.5).
    void SetCoefficients(double i_c0, double i_c1, double i_c2, double i_c3, double i_c4,
                         double i_c5);
    // Inline: a sibilance reducer's gain law calls it every sample.
    double Evaluate(double i_s) const
    {
        const double s2 = i_s * i_s;
        return (m_c0 * s2 + m_c1 * i_s + m_c2) / (m_c3 * s2 * i_s + m_c4 * s2 + m_c5);
    }

    double m_c0 = 0.0;
    double m_c1 = 0.0;
    double m_c2 = 0.0;
    double m_c3 = 0.0;
    double m_c4 = 0.0;
    double m_c5 = 0.0;
};
