#pragma once
// A view value held to 0..1, with anything that is not a number taken as 0
// (a drag or a host can hand a view NaN; the view must still draw).
inline float QGfxClampUnit(float i_value)
{
    if (!(i_value > 0.0f))
        return 0.0f;
    return i_value < 1.0f ? i_value : 1.0f;
}
