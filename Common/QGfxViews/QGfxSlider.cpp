/*
 * Turns drags into values and draws the track and thumb from the view's current value. OnMouseDown
 * stores the press point and the value at that moment, and OnMouseDrag measures from these on each
 * event instead of adding up small moves, so returning to the press point gives the starting value
 * again. The result is emitted and not stored here, so the thumb moves once GetValue answers the
 * new value.
 */
#include "Common/QGfxViews/QGfxSlider.h"

#include "Common/QGfx/QGfxPainter.h"

#include <cmath>
#include "Common/QGfx/QGfxClampUnit.h"

QGfxSlider::QGfxSlider(const QAttributes& i_attributes) : QGfxHighlighter(i_attributes)
{
}

QGfxSlider::~QGfxSlider() = default;

bool QGfxSlider::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    m_pressX = i_event.x;
    m_pressY = i_event.y;
    m_valueAtPress = GetValue();
    return true;
}

QGfxRectF QGfxSlider::GetThumbRect()
{
    const QGfxRectF bounds = GetBounds(c_current);
    const float w = bounds.Width();
    const float h = bounds.Height();
    float v = QGfxClampUnit(GetValue());
    if (IsReverseDirection())
        v = 1.0f - v;
    // At length 100 the room is 100 - 12 - 4 = 84, so v = 0.5 puts the thumb at 44 to 56, centred
    // on the track.
    const auto place = [v](float i_length) {
        // A slider no longer than thumb and insets has no room to move the
        // thumb; it stays at the start instead of running backwards.
        const float room = i_length - c_thumbLength - 2.0f * c_thumbInset;
        return v * (room > 0.0f ? room : 0.0f) + c_thumbInset;
    };
    if (h > w)
    {
        const float top = place(h);
        return QGfxRectF(c_thumbInset, top, w - c_thumbInset, top + c_thumbLength);
    }
    const float left = place(w);
    return QGfxRectF(left, c_thumbInset, left + c_thumbLength, h - c_thumbInset);
}

void QGfxSlider::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    const QGfxRectF bounds = GetBounds(c_current);
    const double level = m_level.Get(c_current);
    const QGfxColor track = m_backgroundColor.Get(c_current);
    i_painter.SetColor(track.red * level, track.green * level, track.blue * level, track.alpha);
    i_painter.DrawRoundRect(bounds, c_trackRadius, true);
    i_painter.DrawRoundRect(QGfxRectF(0.5f, 0.5f, bounds.Width() - 0.5f, bounds.Height() - 0.5f), c_trackRadius,
                            false);

    i_painter.SetColor(1.0, 1.0, 1.0, 0.4);
    i_painter.DrawRoundRect(GetThumbRect(), c_thumbRadius, true);
}

void QGfxSlider::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    const QGfxRectF bounds = GetBounds(c_current);
    const float w = bounds.Width();
    const float h = bounds.Height();
    const auto travel = static_cast<float>(static_cast<double>(w > h ? w : h) - c_dragMargin);
    const float moved = h > w ? i_event.y - m_pressY : i_event.x - m_pressX;

    const bool fine = (i_event.modifiers & QGfxCanvasEvent::e_command) != 0;
    const float factor = fine ? GetFineFactor() : GetCoarseFactor();
    SetActiveFactor(factor);

    // Without a drag range (length 18 or less) a drag cannot move the value:
    // the slider keeps answering the value it had at the press.
    float delta = travel > 0.0f ? moved / travel : 0.0f;
    // At length 118 the travel is 100, so moving 25 at factor 1 adds 0.25, and at factor 5 only
    // 0.05.
    delta = delta / factor;
    // GetThumbRect mirrors the value in the same case, so the thumb still follows the pointer.
    if (IsReverseDirection())
        delta = -delta;
    // A zero factor gives infinity or not a number here; the slider then emits its value at the
    // press.
    if (!std::isfinite(delta))
        delta = 0.0f;
    EmitSignal2(QGfxClampUnit(m_valueAtPress + delta));
}
