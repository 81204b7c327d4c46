#pragma once
// Lets a view animate a range of positions (a waveform's visible region):
// both ends move toward the destination, each rounded to a whole position.
#include "Common/QGfx/QGfxAnimatedArithmetic.h"
#include "PQM/Source/ZebDataBounds.h"

#include <cmath>

template <>
struct QGfxAnimatedArithmetic<ZebDataBounds>
{
    static ZebDataBounds Difference(const ZebDataBounds& i_to, const ZebDataBounds& i_from)
    {
        return ZebDataBounds{i_to.m_start - i_from.m_start, i_to.m_end - i_from.m_end};
    }
    static bool IsNothing(const ZebDataBounds& i_change) { return i_change == ZebDataBounds{}; }
    static ZebDataBounds Scale(const ZebDataBounds& i_change, float i_progress)
    {
        if (i_progress < 0.0f || i_progress >= 1.0f)
            return i_change;
        const double p = i_progress;
        return ZebDataBounds{static_cast<int64_t>(std::trunc(double(i_change.m_start) * p + 0.5)),
                             static_cast<int64_t>(std::trunc(double(i_change.m_end) * p + 0.5))};
    }
    static ZebDataBounds Add(const ZebDataBounds& i_value, const ZebDataBounds& i_increment)
    {
        return ZebDataBounds{i_value.m_start + i_increment.m_start, i_value.m_end + i_increment.m_end};
    }
};
