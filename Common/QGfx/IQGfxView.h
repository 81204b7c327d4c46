#pragma once
// The one view operation an animated-value holder needs: starting an
// animator on the view that owns it.
class QGfxAnimator;

class IQGfxView
{
public:
    // Answers false, leaving the animator to the caller, when the view is
    // not on a canvas; otherwise the view has taken the animator.
    virtual bool StartAnimator(QGfxAnimator* i_animator) = 0;

protected:
    ~IQGfxView() = default;
};
