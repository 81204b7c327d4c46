#pragma once
// Moves a view's stored alpha (not the effective alpha drawing uses) toward
// a final value: the target state's alpha jumps there when the fade begins,
// the current state's alpha follows on the ticks.
#include "Common/QGfx/QGfxAnimator.h"

class QGfxAnimator_Fade : public QGfxAnimator
{
public:
    bool Begin(IQGfxViewCanvas* i_canvas) override;
    void Apply(IQGfxViewCanvas* i_canvas, QGfxView* i_target, QGfxCanvasEvent* i_event, float i_progress) override;

protected:
    QGfxAnimator_Fade(float i_finalAlpha, float i_seconds, int i_curveKind);

private:
    // The final alpha until the fade begins, then the change still to distribute.
    float m_finalAlpha;
    float m_applied = 0.0f;
};
