#pragma once
// The fade-out a view's Hide starts: immediate, so it completes at the next tick.
#include "Common/QGfx/QGfxAnimator_FadeOut.h"

class QGfxAnimator_Hide : public QGfxAnimator_FadeOut
{
public:
    QGfxAnimator_Hide() : QGfxAnimator_FadeOut(0.0f, 0) {}
};
