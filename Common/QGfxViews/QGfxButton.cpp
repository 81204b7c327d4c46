/*
 * Turns a press, drag and release into a click, and paints the button to match. The mouse handlers
 * keep m_pressed in step with the pointer, and Draw reads it to choose between the click colour
 * and a thin outline. ApplyAttributes picks that click colour from the background. Whether a click
 * is reported depends on where the release happens, not on m_pressed, so a button with its
 * highlight disabled still clicks.
 */
#include "Common/QGfxViews/QGfxButton.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxPainter.h"

#include <cmath>

namespace
{
// A background at least this bright (as the length of its red, green and
// blue) gets a dark click colour, any other a light one.
constexpr double c_brightNorm = 1.5;
constexpr double c_clickAlpha = 0.05;
constexpr double c_clickRimAlpha = 0.2;
constexpr double c_clickRimWidth = 2.0;
constexpr double c_outlineAlphaFactor = 0.3;

QGfxRectF Inset(const QGfxRectF& i_rect, float i_by)
{
    return QGfxRectF(i_rect.left + i_by, i_rect.top + i_by, i_rect.right - i_by, i_rect.bottom - i_by);
}
} // namespace

QAttributes QGfxButton::WithDefaults(const QAttributes& i_attributes)
{
    const QAttributes defaults(QAttributes(a_verticalAlignment.WithInteger(1), a_textJustification.WithInteger(1)),
                               a_rejectClick.WithFlag(false));
    return QAttributes(defaults, i_attributes);
}

QGfxButton::QGfxButton(const QAttributes& i_attributes) : QGfxText(WithDefaults(i_attributes))
{
    SetConditionalClickFlag(false);
}

QGfxButton::~QGfxButton() = default;

bool QGfxButton::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    m_pressed = m_clickHighlightDisabled != 0 ? 0 : 1;
    QGfxText::OnMouseDown(i_event);
    Invalidate();
    return true;
}

void QGfxButton::OnMouseDrag(const QGfxCanvasEvent&)
{
    // Without the capture no press of this button is under way, so plain pointer movement must not
    // light it.
    if (!HasMouseCapture() || m_clickHighlightDisabled != 0)
        return;
    const bool inside = IsMouseInside();
    // Repaints only when the pointer crosses the edge, not on every drag event.
    if (inside != (m_pressed != 0))
    {
        m_pressed = inside ? 1 : 0;
        Invalidate();
    }
}

void QGfxButton::OnMouseUp(const QGfxCanvasEvent& i_event)
{
    // The click goes out before m_pressed is cleared, so a receiver that asks IsPressed during the
    // signal still sees the lit state.
    if (IsMouseInside())
        Click();
    m_pressed = 0;
    QGfxText::OnMouseUp(i_event);
    Invalidate();
}

void QGfxButton::Click()
{
    const int64_t id = GetId();
    m_clickSignal.emit(id);
    m_clickWithSenderSignal.emit(id, this);
}

void QGfxButton::ApplyAttributes(const QAttributes& i_attributes)
{
    const QAttribute disable = i_attributes.Find(a_disableClickHilight);
    m_clickHighlightDisabled = (disable.isSet && disable.GetFlag()) ? 1 : 0;
    // The base step comes before the background is read, so the click colour follows the
    // attributes being applied.
    QGfxText::ApplyAttributes(i_attributes);

    const QGfxColor background = m_backgroundColor.Get(1);
    const double norm =
        std::sqrt(background.red * background.red + background.green * background.green +
                  background.blue * background.blue);
    // White has a length of about 1.73 and gets the dark colour; a grey of 0.8 has about 1.39 and
    // gets the light one. The negated test makes a length that is not a number count as bright.
    const bool bright = !(norm < c_brightNorm);
    m_clickColor = bright ? QGfxColor(0.0, 0.0, 0.0, c_clickAlpha) : QGfxColor(1.0, 1.0, 1.0, c_clickAlpha);
}

void QGfxButton::Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty)
{
    QGfxText::Draw(i_painter, i_dirty);

    const QGfxRectF bounds = GetBounds(0);
    const double radius = static_cast<double>(m_cornerRadius);
    if (m_pressed != 0)
    {
        i_painter.SetColor(m_clickColor);
        i_painter.DrawRoundRect(bounds, radius, true);
        i_painter.SetLineWidth(c_clickRimWidth);
        i_painter.SetColor(m_clickColor.red, m_clickColor.green, m_clickColor.blue, c_clickRimAlpha);
        i_painter.DrawRoundRect(Inset(bounds, 1.0f), radius, false);
        // The outline below sets no width of its own, so the wide rim must not leave its width
        // behind.
        i_painter.SetLineWidth(1.0);
        return;
    }
    const QGfxColor background = m_backgroundColor.Get(0);
    i_painter.SetColor(background.red, background.green, background.blue, background.alpha * c_outlineAlphaFactor);
    // Half the width of a 1 wide line, for the same reason as the rim's inset.
    i_painter.DrawRoundRect(Inset(bounds, 0.5f), radius, false);
}
