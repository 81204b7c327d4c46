#pragma once
// A position in canvas units; the vertical axis grows downward.

struct QGfxPointF
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr QGfxPointF() = default;
    constexpr QGfxPointF(float i_x, float i_y) : x(i_x), y(i_y) {}

    // Plain member-wise comparison: a NaN coordinate makes a point unequal
    // to every point, itself included.
    constexpr bool operator==(const QGfxPointF& i_other) const { return x == i_other.x && y == i_other.y; }
    constexpr bool operator!=(const QGfxPointF& i_other) const { return !(*this == i_other); }
};

static_assert(sizeof(QGfxPointF) == 8, "a point is two 32-bit floats");
