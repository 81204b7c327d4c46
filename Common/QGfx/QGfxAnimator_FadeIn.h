/*
 * Fixes the final alpha at 1 and leaves the fading to its base.
 */
#pragma once
// A fade toward alpha 1.0.
#include "Common/QGfx/QGfxAnimator_Fade.h"

class QGfxAnimator_FadeIn : public QGfxAnimator_Fade
{
public:
    QGfxAnimator_FadeIn(float i_seconds, int i_curveKind) : QGfxAnimator_Fade(1.0f, i_seconds, i_curveKind) {}
};
