#pragma once
// A time curve: shapes an animation's linear progress.
class IQGfxAnimatorCurve
{
public:
    virtual ~IQGfxAnimatorCurve() = default;
    // Linear progress in (nominally 0..1), eased progress out; 1 maps to 1 exactly.
    virtual float Map(float i_t) const = 0;
};
