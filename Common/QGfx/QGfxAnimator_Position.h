#pragma once
// Moves and resizes a view toward a frame. The target frame takes the
// destination when the move begins; the current frame follows through the
// canvas, which redraws the old and the new place.
#include "Common/QGfx/QGfxAnimator.h"
#include "Common/QGfx/QGfxRectF.h"

class QGfxAnimator_Position : public QGfxAnimator
{
public:
    QGfxAnimator_Position(const QGfxRectF& i_frame, float i_seconds, int i_curveKind);

    bool Begin(IQGfxViewCanvas* i_canvas) override;
    void Apply(IQGfxViewCanvas* i_canvas, QGfxView* i_target, QGfxCanvasEvent* i_event, float i_progress) override;

    const QGfxRectF& GetDestination() const { return m_destination; }

private:
    QGfxRectF m_destination;
    QGfxRectF m_change;
    QGfxRectF m_applied;
    QGfxRectF m_destinationCopy;
};
