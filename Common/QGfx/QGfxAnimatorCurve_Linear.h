#pragma once
// The linear curve: progress passes unchanged.
#include "Common/QGfx/IQGfxAnimatorCurve.h"

class QGfxAnimatorCurve_Linear : public IQGfxAnimatorCurve
{
public:
    float Map(float i_t) const override { return i_t; }
};
