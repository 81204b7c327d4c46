#include "Common/QGfxViews/QGfxSpin.h"

#include "Common/QGfx/QAttributeKeys.h"

// A spin's defaults (a centred label that takes presses) are the button's.
QGfxSpin::QGfxSpin(const QAttributes& i_attributes) : QGfxButton(i_attributes)
{
    const QAttribute direction = i_attributes.Find(a_direction);
    m_direction = direction.isSet ? direction.GetInteger() : 0;
}

QGfxSpin::~QGfxSpin() = default;

void QGfxSpin::OnMouseUp(const QGfxCanvasEvent& i_event)
{
    // The step is not limited here: the control it reaches keeps its own range.
    if (IsMouseInside())
        EmitSignal3(GetStep() + m_direction);
    QGfxButton::OnMouseUp(i_event);
}

void QGfxSpin::Click()
{
}
