#include "Common/QGfx/QGfxAnimatorCurve.h"

#include <cmath>

float QGfxAnimatorCurve::Map(float i_t) const
{
    const float x = 1023.0f * i_t;
    // Checked before the conversion, so NaN and huge arguments never reach
    // an integer conversion they would overflow.
    if (std::isnan(x))
        return x;
    if (x >= static_cast<float>(c_entries - 1))
        return 1.0f;
    int index = x > -1.0e9f ? static_cast<int>(x) : -1;
    if (index > c_entries - 2)
        return 1.0f;
    if (index < 0)
        index = 0;
    const float fraction = x - static_cast<float>(index);
    const float difference = m_table[index + 1] - m_table[index];
    return static_cast<float>(static_cast<double>(difference) * static_cast<double>(fraction) +
                              static_cast<double>(m_table[index]));
}
