#include "Common/QGfx/QGfxAnimatorCurve_1MinusExp.h"

#include <cmath>

QGfxAnimatorCurve_1MinusExp::QGfxAnimatorCurve_1MinusExp()
{
    // The scale is rounded to float before use; that rounding is what makes
    // the last entry land on 1 exactly.
    const float scale = static_cast<float>(1.0 / (1.0 - std::exp(-7.25)));
    for (int i = 0; i < c_entries; ++i)
    {
        const float x = static_cast<float>(i) / 1023.0f;
        const float a = x * -7.25f;
        const double e = std::exp(static_cast<double>(a));
        m_table[i] = static_cast<float>((1.0 - e) * static_cast<double>(scale));
    }
}
