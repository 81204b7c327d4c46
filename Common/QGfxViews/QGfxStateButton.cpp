#include "Common/QGfxViews/QGfxStateButton.h"

#include "Common/QGfx/QAttributeKeys.h"

#include <string>

namespace
{
QAttributes WithStateDefaults(const QAttributes& i_attributes)
{
    return QAttributes(QAttributes(a_disableEditing.WithFlag(true), a_rejectClick.WithFlag(false)), i_attributes);
}
} // namespace

QGfxStateButton::QGfxStateButton(const QAttributes& i_attributes) : QGfxButton(WithStateDefaults(i_attributes))
{
}

QGfxStateButton::~QGfxStateButton() = default;

void QGfxStateButton::SetStep(int32_t)
{
    // The label is the owner's text for the state, not the step's number.
    std::string text;
    if (m_textRequestSignal.emit(text, c_requestLength))
        SetText(text, true);
}
