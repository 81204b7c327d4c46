/*
 * Draws a value as a filled track and turns mouse positions into values. A press or drag emits a
 * fraction but leaves m_shown alone; SetValue stores what it is given and asks for a repaint.
 */
#include "Quanbury/TestProduct/CTestProductValueView.h"

#include "Common/QGfx/QAttributes.h"
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxPainter.h"

#include <algorithm>

CTestProductValueView::CTestProductValueView() : QGfxView(QAttributes()) {}

void CTestProductValueView::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    const QGfxSizeF size = GetSize(0);
    i_painter.SetColor(0.15, 0.15, 0.15, 1.0);
    i_painter.DrawRect(QGfxRectF(0.0f, 0.0f, size.width, size.height), true);
    const float filled = size.width * std::clamp(m_shown, 0.0f, 1.0f);
    i_painter.SetColor(1.0, 0.6, 0.0, 1.0);
    i_painter.DrawRect(QGfxRectF(0.0f, 0.0f, filled, size.height), true);
    i_painter.SetColor(1.0, 1.0, 1.0, 1.0);
    // At width 160 and value 0.5 the handle spans 78 to 82; at value 0 the limits cut it to 0 to
    // 2.
    i_painter.DrawRect(QGfxRectF(std::max(0.0f, filled - 2.0f), 0.0f, std::min(size.width, filled + 2.0f), size.height),
                       true);
}

bool CTestProductValueView::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    MoveTo(i_event.x);
    return true;
}

void CTestProductValueView::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    MoveTo(i_event.x);
}

void CTestProductValueView::SetValue(float i_value)
{
    // Kept unclamped; Draw limits it to the track.
    m_shown = i_value;
    Invalidate();
}

void CTestProductValueView::MoveTo(float i_x)
{
    const float width = GetSize(0).width;
    // Guards the division below.
    if (width <= 0.0f)
        return;
    // The value goes to the host; the view shows it when the host reports it.
    EmitSignal2(std::clamp(i_x / width, 0.0f, 1.0f));
}
