/*
 * Turns mouse, focus and attribute events into animations of one shared level, between 1.0 and
 * m_restLevel. Each handler only picks a target and a duration and passes them to AnimateLevel.
 */
#include "Common/QGfxViews/Text/QGfxTextHighlight.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxAnimatorT.h"

namespace
{
constexpr float c_enterSeconds = 0.11f;
constexpr float c_leaveSeconds = 0.09f;
constexpr float c_pressSeconds = 0.05f;
} // namespace

QGfxTextHighlight::QGfxTextHighlight(const QAttributes& i_attributes)
    : QGfxView(i_attributes), m_level(this, c_defaultRestLevel)
{
}

QGfxTextHighlight::~QGfxTextHighlight() = default;

void QGfxTextHighlight::AnimateLevel(float i_to, float i_seconds)
{
    QGfxAnimatorT<float>::Animate(m_level, i_to, i_seconds, 0);
}

void QGfxTextHighlight::OnMouseUp(const QGfxCanvasEvent&)
{
    AnimateLevel(m_restLevel, c_leaveSeconds);
}

void QGfxTextHighlight::ApplyAttributes(const QAttributes& i_attributes)
{
    QGfxView::ApplyAttributes(i_attributes);
    const QAttribute rest = i_attributes.Find(a_highlightOff);
    // Without the attribute the rest level set earlier stays, at first c_defaultRestLevel.
    if (rest.isSet)
        m_restLevel = static_cast<float>(rest.GetNumber());
    // Zero seconds asks for no fade, and a level raised by the mouse is sent back to rest too.
    AnimateLevel(m_restLevel, 0.0f);
}

void QGfxTextHighlight::OnMouseEnter(const QGfxCanvasEvent&)
{
    AnimateLevel(1.0f, c_enterSeconds);
}

void QGfxTextHighlight::OnMouseLeave(const QGfxCanvasEvent&)
{
    AnimateLevel(m_restLevel, c_leaveSeconds);
}

bool QGfxTextHighlight::AcceptsClickAt(const QGfxCanvasEvent& i_event)
{
    // Starts before the base class decides, so a refused click also raises the level.
    AnimateLevel(1.0f, c_pressSeconds);
    return QGfxView::AcceptsClickAt(i_event);
}

void QGfxTextHighlight::OnFocusLost()
{
    AnimateLevel(m_restLevel, c_pressSeconds);
}
