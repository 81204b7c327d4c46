#include "Common/QGfxViews/QGfxMaskView.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxPainter.h"

// The mask key goes after the caller's records, so a value of the caller's
// own is the one a look-up finds.
QGfxMaskView::QGfxMaskView(const QAttributes& i_attributes) : QGfxView(QAttributes(a_maskLinkedViews, i_attributes))
{
}

void QGfxMaskView::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    i_painter.SetColor(1.0, 1.0, 1.0, 1.0);
    i_painter.RectPath(GetBounds(c_current));
}
