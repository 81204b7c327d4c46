/*
 * Fixes the final alpha at 0 and leaves the fading to its base.
 */
#pragma once
// A fade toward alpha 0.0.
#include "Common/QGfx/QGfxAnimator_Fade.h"

class QGfxAnimator_FadeOut : public QGfxAnimator_Fade
{
public:
    QGfxAnimator_FadeOut(float i_seconds, int i_curveKind) : QGfxAnimator_Fade(0.0f, i_seconds, i_curveKind) {}
};
