#pragma once
// The point that marks "no position": both coordinates are the float quiet
// NaN. Test for it by comparing a coordinate with itself; a point with either
// coordinate NaN counts as missing.
#include "Common/QGfx/QGfxPointF.h"

#include <limits>

inline constexpr QGfxPointF c_invalidPoint(std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::quiet_NaN());

// True when the point holds a position, i.e. neither coordinate is NaN.
constexpr bool QGfxIsValidPoint(const QGfxPointF& i_point)
{
    return i_point.x == i_point.x && i_point.y == i_point.y;
}
