/*
 * Shows a value from 0 to 1 as a rounded bar with a percentage label over it. SetValue writes the
 * label and asks for a repaint, while Draw takes the value from GetValue; both pass it through
 * Fraction, so label and bar keep to the same limits. Draw paints from back to front: the track,
 * the filled part, then the text.
 */
#include "Common/QGfxViews/QGfxProgressBar.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxPainter.h"

#include <cstdio>

namespace
{
constexpr float c_barInset = 2.0f;

QAttributes WithBarDefaults(const QAttributes& i_attributes)
{
    QAttributes defaults(a_cornerRadius.WithInteger(8), a_textJustification.WithInteger(1));
    defaults.Merge(QAttributes(a_verticalAlignment.WithInteger(1),
                               a_backgroundColor.WithColour(QGfxColor("00.00.00.00"))));
    // The defaults come first and the caller's set second, so a caller can replace any of them.
    return QAttributes(defaults, i_attributes);
}
} // namespace

QGfxProgressBar::QGfxProgressBar(const QAttributes& i_attributes) : QGfxText(WithBarDefaults(i_attributes))
{
}

QGfxProgressBar::~QGfxProgressBar() = default;

float QGfxProgressBar::Fraction(float i_value)
{
    // The negated test sends a value that is not a number to 0 along with the negative ones.
    if (!(i_value > 0.0f))
        return 0.0f;
    return i_value > 1.0f ? 1.0f : i_value;
}

void QGfxProgressBar::ApplyAttributes(const QAttributes& i_attributes)
{
    QGfxText::ApplyAttributes(i_attributes);
    m_barColor = i_attributes.Find(a_progressBarColor).GetColour();
}

void QGfxProgressBar::SetValue(float i_value)
{
    char label[16];
    // The cast drops the fraction, so 0.756 reads 75%. Fraction limits the number to 0 to 100, so
    // the text always fits the buffer.
    std::snprintf(label, sizeof(label), "%d%%", static_cast<int>(Fraction(i_value) * 100.0f));
    SetText(label, true);
    Invalidate();
}

void QGfxProgressBar::Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty)
{
    const QGfxRectF bounds = GetBounds(0);
    const double radius = static_cast<double>(m_cornerRadius);
    // The track is the bar's own colour at half strength, with the same alpha.
    i_painter.SetColor(m_barColor.red * 0.5, m_barColor.green * 0.5, m_barColor.blue * 0.5, m_barColor.alpha);
    i_painter.DrawRoundRect(bounds, radius, true);

    // Save and Restore confine the clip to the bar, so the label drawn afterwards is not cut by
    // it.
    i_painter.Save();
    const QGfxRectF inner(bounds.left + c_barInset, bounds.top + c_barInset, bounds.right - c_barInset,
                          bounds.bottom - c_barInset);
    i_painter.RoundRectPath(inner, radius);
    i_painter.Clip();
    // The stored value is the one that arrived; the bar shows it limited,
    // as the label does.
    QGfxRectF filled = inner;
    // With bounds 104 wide from 0, the inner part runs from 2 to 102 and a value of 0.25 ends the
    // fill at 27. The fill is a plain rectangle; the clip rounds its corners.
    filled.right = inner.left + (inner.right - inner.left) * Fraction(GetValue());
    i_painter.SetColor(m_barColor);
    i_painter.DrawRect(filled, true);
    i_painter.Restore();

    QGfxText::Draw(i_painter, i_dirty);
}
