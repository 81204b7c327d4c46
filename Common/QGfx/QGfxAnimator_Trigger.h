#pragma once
// Changes nothing itself: when its turn in a chain ends it emits its two
// signals, so notifications can run before and after other animations.
#include "Common/QGfx/QGfxAnimator.h"

#include <sigc++/sigc++.h>

class QGfxAnimator_Trigger : public QGfxAnimator
{
public:
    using FiredSignal = sigc::signal<void>;
    using FiredOnViewSignal = sigc::signal<void, QGfxView*>;

    QGfxAnimator_Trigger(float i_seconds, int i_curveKind) : QGfxAnimator(i_seconds, i_curveKind) {}

    void Apply(IQGfxViewCanvas*, QGfxView*, QGfxCanvasEvent*, float) override {}
    void OnFinish(IQGfxViewCanvas*, QGfxView* i_target) override
    {
        m_fired.emit();
        m_firedOnView.emit(i_target);
    }

    FiredSignal& SignalFired() { return m_fired; }
    FiredOnViewSignal& SignalFiredOnView() { return m_firedOnView; }

private:
    FiredSignal m_fired;
    FiredOnViewSignal m_firedOnView;
};
