/*
 * Ends the parent-by-parent visibility check with an unconditional yes.
 */
#include "Common/QGfx/QGfxRootView.h"

QGfxRootView::QGfxRootView() : QGfxView(QAttributes())
{
}

bool QGfxRootView::IsVisible()
{
    return true;
}
