/*
 * Checks a rational function of s, quadratic over cubic, whose coefficients are stored divided by
 * twice the leading denominator coefficient.
 */
#include "Common/DSP/CAnalogPrototype.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CAnalogPrototype, StoresNormalisedCoefficientsAndEvaluatesTheQuotient)
{
    CAnalogPrototype curve;
    curve.SetCoefficients(1.0, 0.113344, 0.0693, 7.69279, 4.32947, 0.0708673);
    // That leading coefficient therefore becomes exactly 0.5.
    const double norm = 2.0 * 7.69279;
    EXPECT_DOUBLE_EQ(curve.m_c0, 1.0 / norm);
    EXPECT_DOUBLE_EQ(curve.m_c3, 0.5);
    EXPECT_DOUBLE_EQ(curve.m_c5, 0.0708673 / norm);

    // The normalisation cancels: the raw rational function is the reference.
    for (double s : {0.0, 0.03625, 0.5, 1.0, -0.2, 10.0}) {
        // The denominator has no term in s. At s = 0 the quotient is 0.0693 / 0.0708673.
        const double raw = (s * s + 0.113344 * s + 0.0693) /
                           (7.69279 * s * s * s + 4.32947 * s * s + 0.0708673);
        EXPECT_NEAR(curve.Evaluate(s), raw, 1e-12 * std::abs(raw)) << "s = " << s;
    }
    EXPECT_NEAR(1.0 / curve.Evaluate(0.03625), 1.02944, 1e-4);
}

}  // namespace
