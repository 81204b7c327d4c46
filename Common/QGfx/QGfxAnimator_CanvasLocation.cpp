/*
 * Spreads one change of zoom and location over the ticks. Begin measures the distance from the
 * target state to the destination and writes the destination there, and Apply then adds to the
 * current state just the part of that distance not yet handed out. Since increments are added
 * rather than positions set, animators running at the same time add up instead of overwriting one
 * another.
 */
#include "Common/QGfx/QGfxAnimator_CanvasLocation.h"

#include "Common/QGfx/IQGfxViewCanvas.h"

QGfxAnimator_CanvasLocation::QGfxAnimator_CanvasLocation(const QGfxPointF& i_location, int32_t i_zoom,
                                                         float i_seconds, int i_curveKind)
    : QGfxAnimator(i_seconds, i_curveKind), m_location(i_location), m_zoom(i_zoom)
{
}

bool QGfxAnimator_CanvasLocation::Begin(IQGfxViewCanvas* i_canvas)
{
    if (i_canvas == nullptr)
        return false;
    const QGfxPointF from = i_canvas->GetLocation(1);
    m_zoomChange = m_zoom - i_canvas->GetZoom(1);
    m_locationChange = QGfxPointF(m_location.x - from.x, m_location.y - from.y);
    if (m_zoomChange == 0 && m_locationChange.x == 0.0f && m_locationChange.y == 0.0f)
        return false;
    i_canvas->SetZoomAndLocation(m_zoom, m_location, 1);
    return true;
}

void QGfxAnimator_CanvasLocation::Apply(IQGfxViewCanvas* i_canvas, QGfxView*, QGfxCanvasEvent*, float i_progress)
{
    // The running total is truncated, not the single step, so no fraction is lost: a change of 10
    // gives 2 at progress 0.25 and 5 at 0.5, an increment of 3.
    const int32_t zoomScaled = static_cast<int32_t>(static_cast<float>(m_zoomChange) * i_progress);
    const int32_t zoomIncrement = zoomScaled - m_zoomApplied;
    m_zoomApplied = zoomScaled;
    const double p = i_progress;
    const QGfxPointF scaled(static_cast<float>(m_locationChange.x * p), static_cast<float>(m_locationChange.y * p));
    const QGfxPointF increment(scaled.x - m_locationApplied.x, scaled.y - m_locationApplied.y);
    m_locationApplied = scaled;
    const QGfxPointF current = i_canvas->GetLocation(0);
    i_canvas->SetZoomAndLocation(i_canvas->GetZoom(0) + zoomIncrement,
                                 QGfxPointF(current.x + increment.x, current.y + increment.y), 0);
}
