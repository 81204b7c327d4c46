#pragma once
// The shared ease-out curve: 1 - e^(-7.25 t), scaled to run from 0 to 1.
#include "Common/QGfx/QGfxAnimatorCurve.h"

class QGfxAnimatorCurve_1MinusExp : public QGfxAnimatorCurve
{
public:
    QGfxAnimatorCurve_1MinusExp();
};
