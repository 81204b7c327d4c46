#include "Common/QGfxViews/QGfxZSlider.h"

#include "Common/QGfx/QAttributeKeys.h"

#include <cmath>

QGfxZSlider::QGfxZSlider(const char* i_imageName, const QAttributes& i_attributes)
    : QGfxZControl(i_imageName, i_attributes)
{
}

QGfxZSlider::~QGfxZSlider() = default;

bool QGfxZSlider::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    m_pressX = i_event.x;
    m_pressY = i_event.y;
    m_valueAtPress = GetValue();
    return true;
}

void QGfxZSlider::ApplyAttributes(const QAttributes& i_attributes)
{
    QGfxZControl::ApplyAttributes(i_attributes);
    const QAttribute orientation = i_attributes.Find(a_orientation);
    if (orientation.isSet != 0)
        m_orientation = orientation.GetInteger();
}

void QGfxZSlider::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    const bool vertical = m_orientation == 1;
    const float d = std::trunc(vertical ? m_pressY - i_event.y : i_event.x - m_pressX);
    const float factor = (i_event.modifiers & QGfxCanvasEvent::e_command) != 0 ? GetFineFactor() : GetCoarseFactor();
    SetActiveFactor(factor);

    // The pixels that cover the whole range: one per frame. Without an image
    // (or with one frame) the view's own extent along the drag stands in, so
    // the drag still moves the control and never divides by zero.
    float span = float(GetHelper().GetFrameCount());
    if (span < 2.0f) {
        const QGfxSizeF size = GetSize(1);
        span = vertical ? size.height : size.width;
        if (!(span >= 1.0f))
            span = 1.0f;
    }
    const float usedFactor = factor > 0.0f && std::isfinite(factor) ? factor : 1.0f;
    float delta = (d / span) / usedFactor;
    if (IsReverseDirection())
        delta = -delta;
    const float start = std::isnan(m_valueAtPress) ? 0.0f : m_valueAtPress;
    float v = start + delta;
    if (v > 1.0f)
        v = 1.0f;
    if (!(v >= 0.0f))
        v = 0.0f;
    EmitSignal2(v);
}
