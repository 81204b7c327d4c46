#pragma once
// How a value animator computes with its value type: the difference between
// two values, whether a change is nothing, the part of a change that
// progress p puts in place, and a value plus an increment. A type gains
// value animation by specialising this.
#include "Common/QGfx/QGfxColor.h"

#include <algorithm>

template <typename T>
struct QGfxAnimatedArithmetic;

template <>
struct QGfxAnimatedArithmetic<float>
{
    static float Difference(float i_to, float i_from) { return i_to - i_from; }
    static bool IsNothing(float i_change) { return i_change == 0.0f; }
    static float Scale(float i_change, float i_progress) { return i_change * i_progress; }
    static float Add(float i_value, float i_increment) { return i_value + i_increment; }
};

// Red, green and blue follow the curve; alpha makes its whole change at the
// first step. Sums are capped at 1 (there is no lower limit).
template <>
struct QGfxAnimatedArithmetic<QGfxColor>
{
    static QGfxColor Difference(const QGfxColor& i_to, const QGfxColor& i_from)
    {
        return QGfxColor(i_to.red - i_from.red, i_to.green - i_from.green, i_to.blue - i_from.blue,
                         i_to.alpha - i_from.alpha);
    }
    static bool IsNothing(const QGfxColor& i_change) { return i_change == QGfxColor(); }
    static QGfxColor Scale(const QGfxColor& i_change, float i_progress)
    {
        if (i_progress < 0.0f)
            return i_change;
        const double p = i_progress;
        return QGfxColor(std::min(1.0, i_change.red * p), std::min(1.0, i_change.green * p),
                         std::min(1.0, i_change.blue * p), i_change.alpha);
    }
    static QGfxColor Add(const QGfxColor& i_value, const QGfxColor& i_increment)
    {
        return QGfxColor(std::min(1.0, i_value.red + i_increment.red), std::min(1.0, i_value.green + i_increment.green),
                         std::min(1.0, i_value.blue + i_increment.blue),
                         std::min(1.0, i_value.alpha + i_increment.alpha));
    }
};
