#pragma once
// A canvas host that records what the canvas asks it to redraw.
#include "Common/QGfx/IQGfxCanvasHost.h"

#include <vector>

class RecordingCanvasHost : public IQGfxCanvasHost
{
public:
    void InvalidateRect(const QGfxRectF& i_rect) override;
    void InvalidateAll() override;

    // Answers the recorded rectangles and forgets them.
    std::vector<QGfxRectF> Take();

    std::vector<QGfxRectF> rects;
    int allCount = 0;
};
