/*
 * Runs a stepped button from press to release. SetStep fixes m_stateFrame, the unpressed look; the
 * mouse handlers show other frames but leave that field alone, so a release outside can restore
 * it. In drag mode each drag event emits a step and sets m_dragged, which makes the release end
 * without a click. The handlers only report, and the state frame changes with the next SetStep.
 */
#include "Common/QGfxViews/QGfxZButton.h"

#include "Common/QGfx/QAttributeKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>

QGfxZButton::QGfxZButton(const char* i_imageName, const QAttributes& i_attributes)
    : QGfxZControl(i_imageName, i_attributes)
{
}

QGfxZButton::~QGfxZButton() = default;

void QGfxZButton::SetClickRect(const QGfxRectF& i_rect)
{
    m_clickRect = i_rect;
}

void QGfxZButton::ApplyAttributes(const QAttributes& i_attributes)
{
    QGfxZControl::ApplyAttributes(i_attributes);
    const QAttribute orientation = i_attributes.Find(a_orientation);
    if (orientation.isSet != 0)
        m_orientation = orientation.GetInteger();
}

void QGfxZButton::DrawOver(QGfxPainter&, const QGfxDirtyArea&)
{
}

void QGfxZButton::SetValue(float)
{
}

void QGfxZButton::SetStep(int32_t i_step)
{
    // A step from outside may be anything; the frame is clamped by the
    // helper, and doubling must not wrap.
    const int64_t frame = GetHelper().HasPressedFrames() ? int64_t(i_step) * 2 : int64_t(i_step);
    // With paired frames step 3 shows frame 6, and 7 while pressed. The upper limit stops one
    // short of the largest int32 so that the + 1 for the pressed frame cannot overflow.
    m_stateFrame = int32_t(std::clamp<int64_t>(frame, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max() - 1));
    ShowFrame(m_stateFrame);
}

bool QGfxZButton::InDragMode() const
{
    return m_orientation != -1 && GetHelper().GetFrameCount() >= 3;
}

bool QGfxZButton::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    m_dragged = 0;
    // An all-zero rectangle means no limit. Otherwise the left and top edges are inside, the right
    // and bottom edges outside.
    const bool hasRect =
        m_clickRect.left != 0.0f || m_clickRect.top != 0.0f || m_clickRect.right != 0.0f || m_clickRect.bottom != 0.0f;
    if (hasRect && !(m_clickRect.left <= i_event.x && i_event.x < m_clickRect.right && m_clickRect.top <= i_event.y &&
                     i_event.y < m_clickRect.bottom))
        return false;
    m_pressX = i_event.x;
    m_pressY = i_event.y;
    m_stepAtPress = GetStep();

    const int32_t frames = GetHelper().GetFrameCount();
    if (GetHelper().HasPressedFrames())
        GetHelper().SetFrame(m_stateFrame + 1);
    else if (frames == 2)
        GetHelper().SetFrame(m_stateFrame == 0 ? 1 : 0);
    Invalidate();
    return true;
}

void QGfxZButton::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    if (InDragMode()) {
        const bool vertical = m_orientation == 1;
        const float d = vertical ? m_pressY - i_event.y : m_pressX - i_event.x;
        // Whole pixels, then whole steps, both toward zero; the float is
        // kept inside the range of a step before converting.
        const double pixels = std::isfinite(d) ? std::clamp(std::trunc(double(d)), -1.0e9, 1.0e9) : 0.0;
        // Dragging up or left lowers the step: 35 pixels up give 35 / 15 = 2, so step 5 at the
        // press becomes 3. The frame count does not limit the result.
        const int64_t n = int64_t(pixels) / c_dragPixelsPerStep;
        int64_t step = int64_t(m_stepAtPress) - n;
        if (step < 0)
            step = 0;
        if (step > std::numeric_limits<int32_t>::max())
            step = std::numeric_limits<int32_t>::max();
        m_dragged = 1;
        EmitSignal3(int32_t(step));
        return;
    }

    const bool inside = IsMouseInside();
    int32_t frame = m_stateFrame;
    if (GetHelper().HasPressedFrames())
        frame = inside ? m_stateFrame + 1 : m_stateFrame;
    else if (GetHelper().GetFrameCount() == 2)
        frame = (GetStep() == 0) == inside ? 1 : 0;
    ShowFrame(frame);
}

void QGfxZButton::OnMouseUp(const QGfxCanvasEvent&)
{
    if (m_dragged != 0)
        return;
    if (!IsMouseInside()) {
        ShowFrame(m_stateFrame);
        return;
    }
    m_clickSignal.emit(GetId());
}
