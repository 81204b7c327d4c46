#pragma once
// Value animation of a range of sample positions (a waveform view's visible
// region). Each end moves by its own share of the change, rounded half up
// before the conversion truncates toward zero, so the ends stay whole
// positions on every step and the last step lands on the target exactly.
#include "Common/QGfx/QGfxAnimatorT.h"
#include "PQM/Source/Waveform/ZebDataBounds.h"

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
        const double p = i_progress;
        return ZebDataBounds{int64_t(double(i_change.m_start) * p + 0.5), int64_t(double(i_change.m_end) * p + 0.5)};
    }
    static ZebDataBounds Add(const ZebDataBounds& i_value, const ZebDataBounds& i_increment)
    {
        return ZebDataBounds{i_value.m_start + i_increment.m_start, i_value.m_end + i_increment.m_end};
    }
};
