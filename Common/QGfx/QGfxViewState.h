#pragma once
// One copy of a view's visual state. A view keeps two: the current state,
// which is drawn, and the target state, toward which animations move.
#include "Common/QGfx/QGfxRectF.h"

struct QGfxViewState
{
    float alpha = 1.0f;
    float opacity = 1.0f;
    // In the parent's coordinates.
    QGfxRectF frame;
};
