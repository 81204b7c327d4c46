/*
 * Holds a width and height exactly as given, negative values included; comparison is member-wise,
 * so a size with a NaN extent differs even from itself.
 */
#pragma once
// An extent in canvas units.

struct QGfxSizeF
{
    float width = 0.0f;
    float height = 0.0f;

    constexpr QGfxSizeF() = default;
    constexpr QGfxSizeF(float i_width, float i_height) : width(i_width), height(i_height) {}

    constexpr bool operator==(const QGfxSizeF& i_other) const
    {
        return width == i_other.width && height == i_other.height;
    }
    constexpr bool operator!=(const QGfxSizeF& i_other) const { return !(*this == i_other); }
};

static_assert(sizeof(QGfxSizeF) == 8, "a size is two 32-bit floats");
