/*
 * Fills the view's whole current bounds with its current background colour, whatever the dirty
 * area.
 */
#include "Common/QGfxViews/QGfxRect.h"

#include "Common/QGfx/QGfxPainter.h"

QGfxRect::QGfxRect(const QAttributes& i_attributes) : QGfxView(i_attributes)
{
}

void QGfxRect::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    i_painter.SetColor(m_backgroundColor.Get(c_current));
    i_painter.DrawRect(GetBounds(c_current), true);
}
