/*
 * Reports every mouse press as handled and does nothing else.
 */
#include "Common/QGfxViews/QGfxNoClickRect.h"

bool QGfxNoClickRect::OnMouseDown(const QGfxCanvasEvent&)
{
    return true;
}
