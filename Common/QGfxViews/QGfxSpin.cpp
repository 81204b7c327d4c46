#include "Common/QGfxViews/QGfxSpin.h"

#include "Common/QGfx/QAttributeKeys.h"

namespace
{
QAttributes WithSpinDefaults(const QAttributes& i_attributes)
{
    const QAttributes defaults(QAttributes(a_verticalAlignment.WithInteger(1), a_textJustification.WithInteger(1)),
                               a_rejectClick.WithFlag(false));
    return QAttributes(defaults, i_attributes);
}
} // namespace

QGfxSpin::QGfxSpin(const QAttributes& i_attributes) : QGfxButton(WithSpinDefaults(i_attributes))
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
