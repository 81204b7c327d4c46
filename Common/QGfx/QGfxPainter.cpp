/*
 * Stores the opacity and origin that concrete painters apply when drawing.
 */
#include "Common/QGfx/QGfxPainter.h"

void QGfxPainter::SetAlpha(double i_opacity)
{
    m_opacity = i_opacity;
}

void QGfxPainter::SetOrigin(const QGfxPointF& i_origin)
{
    m_origin = i_origin;
}
