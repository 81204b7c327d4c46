/*
 * Begin writes the final alpha into the target state and turns m_finalAlpha into the signed
 * distance to it, and Apply adds to the current alpha what the progress has gained since the call
 * before.
 */
#include "Common/QGfx/QGfxAnimator_Fade.h"

#include "Common/QGfx/IQGfxViewCanvas.h"
#include "Common/QGfx/QGfxView.h"

QGfxAnimator_Fade::QGfxAnimator_Fade(float i_finalAlpha, float i_seconds, int i_curveKind)
    : QGfxAnimator(i_seconds, i_curveKind), m_finalAlpha(i_finalAlpha)
{
}

bool QGfxAnimator_Fade::Begin(IQGfxViewCanvas*)
{
    QGfxView* target = GetTarget();
    if (target == nullptr)
        return false;
    const float start = target->GetStoredAlpha(QGfxView::c_target);
    target->SetAlpha(m_finalAlpha, QGfxView::c_target);
    if (start == m_finalAlpha)
        return false;
    m_applied = 0.0f;
    // Fading from 1.0 to 0.0 leaves -1.0 here, so at progress 0.25 the alpha has moved by -0.25.
    m_finalAlpha -= start;
    return true;
}

void QGfxAnimator_Fade::Apply(IQGfxViewCanvas* i_canvas, QGfxView* i_target, QGfxCanvasEvent*, float i_progress)
{
    if (i_target == nullptr)
        return;
    const float moved = i_progress * m_finalAlpha;
    i_target->SetAlpha(i_target->GetStoredAlpha(QGfxView::c_current) + (moved - m_applied), QGfxView::c_current);
    i_canvas->InvalidateView(i_target);
    m_applied = moved;
}
