/*
 * Acts on the canvas itself rather than on a view, keeping for zoom and location alike the
 * destination, the total change found by Begin and the share Apply has already handed out.
 */
#pragma once
// Moves the canvas's zoom step and scroll location toward a destination.
#include "Common/QGfx/QGfxAnimator.h"
#include "Common/QGfx/QGfxPointF.h"

#include <cstdint>

class QGfxAnimator_CanvasLocation : public QGfxAnimator
{
public:
    QGfxAnimator_CanvasLocation(const QGfxPointF& i_location, int32_t i_zoom, float i_seconds, int i_curveKind);

    bool Begin(IQGfxViewCanvas* i_canvas) override;
    void Apply(IQGfxViewCanvas* i_canvas, QGfxView* i_target, QGfxCanvasEvent* i_event, float i_progress) override;

private:
    QGfxPointF m_location;
    QGfxPointF m_locationChange;
    QGfxPointF m_locationApplied;
    int32_t m_zoom;
    int32_t m_zoomChange = 0;
    int32_t m_zoomApplied = 0;
};
