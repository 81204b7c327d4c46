/*
 * Rectangles are kept in call order and full redraws counted apart; Take empties the rectangles
 * but leaves allCount.
 */
#include "Support/RecordingCanvasHost.h"

#include <utility>

void RecordingCanvasHost::InvalidateRect(const QGfxRectF& i_rect)
{
    rects.push_back(i_rect);
}

void RecordingCanvasHost::InvalidateAll()
{
    ++allCount;
}

std::vector<QGfxRectF> RecordingCanvasHost::Take()
{
    std::vector<QGfxRectF> taken;
    taken.swap(rects);
    return taken;
}
