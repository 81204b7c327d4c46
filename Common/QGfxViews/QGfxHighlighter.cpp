/*
 * Maps mouse and focus events to animations of one shared level. Every handler goes through
 * AnimateLevel, with either the full level or m_restLevel as the goal and its own duration.
 * ApplyAttributes updates m_restLevel before it moves the level there in no time.
 */
#include "Common/QGfxViews/QGfxHighlighter.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxAnimatorT.h"

namespace
{
constexpr int c_linearCurve = 0;
} // namespace

QGfxHighlighter::QGfxHighlighter(const QAttributes& i_attributes)
    : QGfxView(i_attributes), m_level(this, c_defaultRestLevel)
{
}

QGfxHighlighter::~QGfxHighlighter() = default;

void QGfxHighlighter::AnimateLevel(float i_level, float i_seconds)
{
    QGfxAnimatorT<float>::Animate(m_level, i_level, i_seconds, c_linearCurve);
}

void QGfxHighlighter::OnMouseUp(const QGfxCanvasEvent&)
{
    // Falls to rest even if the pointer is still over the view; the next enter or press raises the
    // level again.
    AnimateLevel(m_restLevel, c_leaveSeconds);
}

void QGfxHighlighter::ApplyAttributes(const QAttributes& i_attributes)
{
    QGfxView::ApplyAttributes(i_attributes);
    const QAttribute restLevel = i_attributes.Find(a_highlightOff);
    if (restLevel.isSet)
        m_restLevel = static_cast<float>(restLevel.GetNumber());
    // Declined when the level already rests there, so a view without the
    // attribute never animates when it is attached.
    AnimateLevel(m_restLevel, 0.0f);
}

void QGfxHighlighter::OnMouseEnter(const QGfxCanvasEvent&)
{
    AnimateLevel(c_fullLevel, c_enterSeconds);
}

void QGfxHighlighter::OnMouseLeave(const QGfxCanvasEvent&)
{
    AnimateLevel(m_restLevel, c_leaveSeconds);
}

bool QGfxHighlighter::AcceptsClickAt(const QGfxCanvasEvent& i_event)
{
    // The level rises before the base class decides, so a click it turns down lights the view too.
    AnimateLevel(c_fullLevel, c_pressSeconds);
    return QGfxView::AcceptsClickAt(i_event);
}

void QGfxHighlighter::OnFocusLost()
{
    AnimateLevel(m_restLevel, c_pressSeconds);
}
