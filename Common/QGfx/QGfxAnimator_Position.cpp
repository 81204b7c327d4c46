/*
 * Moves the four edges of a frame independently, so one animator both shifts and resizes. Begin
 * takes the distance from the target frame, and Apply adds the newly due share of it to the
 * current frame through the canvas.
 */
#include "Common/QGfx/QGfxAnimator_Position.h"

#include "Common/QGfx/IQGfxViewCanvas.h"
#include "Common/QGfx/QGfxView.h"

QGfxAnimator_Position::QGfxAnimator_Position(const QGfxRectF& i_frame, float i_seconds, int i_curveKind)
    : QGfxAnimator(i_seconds, i_curveKind), m_destination(i_frame), m_destinationCopy(i_frame)
{
}

bool QGfxAnimator_Position::Begin(IQGfxViewCanvas*)
{
    QGfxView* target = GetTarget();
    if (target == nullptr)
        return false;
    const QGfxRectF& from = target->GetFrame(QGfxView::c_target);
    // Measured from the target frame, not the current one, so a move started while another is
    // still running covers just the distance the earlier one does not.
    m_change = QGfxRectF(m_destination.left - from.left, m_destination.top - from.top,
                         m_destination.right - from.right, m_destination.bottom - from.bottom);
    if (m_change.left == 0.0f && m_change.top == 0.0f && m_change.right == 0.0f && m_change.bottom == 0.0f)
        return false;
    target->SetFrame(m_destination, QGfxView::c_target, false, false);
    return true;
}

void QGfxAnimator_Position::Apply(IQGfxViewCanvas* i_canvas, QGfxView* i_target, QGfxCanvasEvent*, float i_progress)
{
    if (i_target == nullptr)
        return;
    const double p = i_progress;
    const QGfxRectF scaled(static_cast<float>(m_change.left * p), static_cast<float>(m_change.top * p),
                           static_cast<float>(m_change.right * p), static_cast<float>(m_change.bottom * p));
    // With a change of 100 to the left edge, progress 0.3 and then 0.5 give totals of 30 and 50,
    // so the second call moves the edge by 20.
    const QGfxRectF increment(scaled.left - m_applied.left, scaled.top - m_applied.top,
                              scaled.right - m_applied.right, scaled.bottom - m_applied.bottom);
    m_applied = scaled;
    const QGfxRectF& current = i_target->GetFrame(QGfxView::c_current);
    i_canvas->MoveView(i_target, QGfxRectF(current.left + increment.left, current.top + increment.top,
                                           current.right + increment.right, current.bottom + increment.bottom));
}
