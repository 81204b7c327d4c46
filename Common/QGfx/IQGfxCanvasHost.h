#pragma once
// What a canvas needs of the window it is shown in: areas to redraw, in
// device pixels. The view adapter implements it.
#include "Common/QGfx/QGfxRectF.h"

class IQGfxCanvasHost
{
public:
    virtual ~IQGfxCanvasHost() = default;

    // Left, top, right, bottom in device pixels; whole numbers inside the canvas.
    virtual void InvalidateRect(const QGfxRectF& i_rect) = 0;
    virtual void InvalidateAll() = 0;
};
