#pragma once
// A rectangle in canvas units: left, top, right, bottom, vertical axis
// downward. Nothing normalises a rectangle; an inverted or empty one keeps
// its members, and every operation works on the members as they are.
#include "Common/QGfx/QGfxPointF.h"
#include "Common/QGfx/QGfxSizeF.h"

struct QGfxRectF
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr QGfxRectF() = default;
    constexpr QGfxRectF(float i_left, float i_top, float i_right, float i_bottom)
        : left(i_left), top(i_top), right(i_right), bottom(i_bottom)
    {
    }

    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
    constexpr QGfxPointF Origin() const { return QGfxPointF(left, top); }
    constexpr QGfxSizeF Size() const { return QGfxSizeF(Width(), Height()); }

    // A NaN member makes the rectangle unequal to every rectangle, itself included.
    constexpr bool operator==(const QGfxRectF& i_other) const
    {
        return left == i_other.left && top == i_other.top && right == i_other.right && bottom == i_other.bottom;
    }
    constexpr bool operator!=(const QGfxRectF& i_other) const { return !(*this == i_other); }

    // Grows this rectangle to cover the other one too. Empty rectangles are
    // not skipped: uniting with {0,0,0,0} pulls the corner to the origin.
    constexpr QGfxRectF& Union(const QGfxRectF& i_other)
    {
        if (left > i_other.left)
            left = i_other.left;
        if (top > i_other.top)
            top = i_other.top;
        if (i_other.right > right)
            right = i_other.right;
        if (i_other.bottom > bottom)
            bottom = i_other.bottom;
        return *this;
    }

    // Rectangles that only touch along an edge do not intersect.
    constexpr bool Intersects(const QGfxRectF& i_other) const
    {
        if (i_other.left >= right || left >= i_other.right || i_other.top >= bottom || top >= i_other.bottom)
            return false;
        return true;
    }

    // Replaces this rectangle by the common part and answers true, or answers
    // false and leaves it unchanged when the two do not overlap.
    constexpr bool Intersect(const QGfxRectF& i_other)
    {
        if (!Intersects(i_other))
            return false;
        if (i_other.left > left)
            left = i_other.left;
        if (i_other.top > top)
            top = i_other.top;
        if (i_other.right < right)
            right = i_other.right;
        if (i_other.bottom < bottom)
            bottom = i_other.bottom;
        return true;
    }
};

static_assert(sizeof(QGfxRectF) == 16, "a rectangle is four 32-bit floats");
