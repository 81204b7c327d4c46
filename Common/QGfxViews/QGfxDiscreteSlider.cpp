/*
 * Converts the distance dragged since the press into a step number and signals it. OnMouseDown
 * stores the press point and the step at that moment, and OnMouseDrag works from those two, so a
 * press has to come first. Each drag event is measured afresh from the press, so rounding does not
 * add up over a long drag.
 */
#include "Common/QGfxViews/QGfxDiscreteSlider.h"

#include "Common/QGfx/QAttributeKeys.h"

#include <cmath>
#include <limits>

namespace
{
// The distance truncated toward zero; a distance beyond the integer range
// (or not a number) cannot come from a real drag and counts as none.
int32_t WholeDistance(float i_distance)
{
    const double distance = std::trunc(static_cast<double>(i_distance));
    // Written as a negated test so that a distance that is not a number fails it too; converting
    // such a value to an integer would be undefined.
    if (!(std::fabs(distance) <= static_cast<double>(std::numeric_limits<int32_t>::max())))
        return 0;
    return static_cast<int32_t>(distance);
}
} // namespace

QGfxDiscreteSlider::QGfxDiscreteSlider(const QAttributes& i_attributes) : QGfxHighlighter(i_attributes)
{
}

QGfxDiscreteSlider::~QGfxDiscreteSlider() = default;

bool QGfxDiscreteSlider::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    m_pressX = i_event.canvasX;
    m_pressY = i_event.canvasY;
    m_stepAtPress = GetStep();
    return true;
}

void QGfxDiscreteSlider::ApplyAttributes(const QAttributes& i_attributes)
{
    QGfxHighlighter::ApplyAttributes(i_attributes);
    const QAttribute orientation = i_attributes.Find(a_orientation);
    if (orientation.isSet)
        m_orientation = orientation.GetInteger();
}

void QGfxDiscreteSlider::Draw(QGfxPainter&, const QGfxDirtyArea&)
{
}

void QGfxDiscreteSlider::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    if (m_orientation == e_undecided)
    {
        const QGfxRectF bounds = GetBounds(c_current);
        m_orientation = bounds.Height() > bounds.Width() ? e_vertical : e_horizontal;
    }
    int32_t steps = 0;
    // Division drops the remainder: a press at step 3 dragged by 150 gives 150 / 70 = 2 and so
    // step 5, or step 1 when reversed, while 69 either way gives no step.
    if (m_orientation == e_vertical)
        steps = WholeDistance(i_event.canvasY - m_pressY) / c_verticalStepDistance;
    else
        steps = WholeDistance(i_event.canvasX - m_pressX) / c_horizontalStepDistance;
    if (IsReverseDirection())
        steps = -steps;
    // Wide enough that a step near the integer limit cannot overflow.
    const int64_t step = static_cast<int64_t>(m_stepAtPress) + steps;
    if (step < 0 || step > std::numeric_limits<int32_t>::max())
        return;
    // Compared with the step the view has now, not the one at the press, so dragging back to the
    // start is reported as well.
    if (step == GetStep())
        return;
    EmitSignal3(static_cast<int32_t>(step));
}
