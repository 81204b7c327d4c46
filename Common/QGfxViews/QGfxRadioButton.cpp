/*
 * Draws one choice of a stepped control as an outlined label over a background that fades between
 * two colours. A release emits the button's index and leaves its colour alone; the fade starts
 * when SetStep brings a step in. The label does not use that step: GetTextColor asks IsSelected,
 * which compares the view's own step with the index each time.
 */
#include "Common/QGfxViews/QGfxRadioButton.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxAnimatorT.h"
#include "Common/QGfx/QGfxPainter.h"

#include <algorithm>

namespace
{
constexpr double c_dimFactor = 0.8;
constexpr double c_outlineAlpha = 0.6;

// The right-hand set of a merge wins, so a caller can replace the alignment, justification and
// click defaults but not the rest level.
QAttributes WithRadioDefaults(const QAttributes& i_attributes)
{
    const QAttributes defaults(QAttributes(a_verticalAlignment.WithInteger(1), a_textJustification.WithInteger(1)),
                               a_rejectClick.WithFlag(false));
    // Every radio button rests at one highlight level: this one is merged
    // over the caller's set, so it replaces any value given there.
    return QAttributes(QAttributes(defaults, i_attributes), a_highlightOff.WithNumber(QGfxRadioButton::c_restLevel));
}
} // namespace

QGfxRadioButton::QGfxRadioButton(const char* i_label, const QAttributes& i_attributes)
    : QGfxText(i_label, WithRadioDefaults(i_attributes))
{
}

QGfxRadioButton::~QGfxRadioButton() = default;

void QGfxRadioButton::ApplyAttributes(const QAttributes& i_attributes)
{
    QGfxText::ApplyAttributes(i_attributes);
    const QAttribute index = i_attributes.Find(a_radioIndex);
    m_radioIndex = index.isSet ? index.GetInteger() : 0;

    m_activeColor = i_attributes.Find(a_backgroundColor).GetColour();
    m_inactiveColor = m_activeColor;
    const QAttribute inactive = i_attributes.Find(a_inactiveBackgroundColor);
    if (inactive.isSet)
        m_inactiveColor = inactive.GetColour();
    // A fade of zero seconds: the button starts out inactive, whatever the current step, until
    // SetStep names its index.
    QGfxAnimatorT<QGfxColor>::Animate(m_backgroundColor, m_inactiveColor, 0.0f, 0);
}

void QGfxRadioButton::SetStep(int32_t i_step)
{
    const QGfxColor& to = i_step == m_radioIndex ? m_activeColor : m_inactiveColor;
    QGfxAnimatorT<QGfxColor>::Animate(m_backgroundColor, to, c_fadeSeconds, 0);
    Invalidate();
}

QGfxColor QGfxRadioButton::GetTextColor()
{
    const QGfxColor color = QGfxText::GetTextColor();
    if (IsSelected())
        return color;
    // Alpha is dimmed along with the colour, so opaque white becomes 0.8 in all four parts. The
    // cap matters only for components above 1.25: 1.5 would give 1.2 and is held at 1.
    return QGfxColor(std::min(color.red * c_dimFactor, 1.0), std::min(color.green * c_dimFactor, 1.0),
                     std::min(color.blue * c_dimFactor, 1.0), color.alpha * c_dimFactor);
}

bool QGfxRadioButton::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    // The base class's answer is dropped: the button accepts the press whatever the base returns.
    QGfxText::OnMouseDown(i_event);
    Invalidate();
    return true;
}

void QGfxRadioButton::OnMouseUp(const QGfxCanvasEvent& i_event)
{
    QGfxText::OnMouseUp(i_event);
    if (IsMouseInside())
        EmitSignal3(m_radioIndex);
    else
        Invalidate();
}

void QGfxRadioButton::Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty)
{
    QGfxText::Draw(i_painter, i_dirty);
    const QGfxRectF bounds = GetBounds(0);
    i_painter.SetColor(0.0, 0.0, 0.0, c_outlineAlpha);
    i_painter.DrawRoundRect(QGfxRectF(bounds.left - 0.5f, bounds.top - 0.5f, bounds.right + 0.5f, bounds.bottom + 0.5f),
                            static_cast<double>(m_cornerRadius), false);
}
