/*
 * Draws trigger markers over a waveform and turns mouse input on them into edits sent to the
 * client. A hover looks up the trigger nearest the pointer's column and stores its id and
 * position. A press needs that stored trigger and takes the drag mode from the pointer's height;
 * drag steps then send velocity or position changes. The release restores the region from before
 * the press. Hover lookups pause during a drag, so the edits stay on one trigger.
 */
#include "PQM/Source/Waveform/QGfxWaveformOverlay.h"

#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfx/QGfxPainter.h"
#include "PQM/Source/Detector/SKbxEvent.h"

#include <cfloat>
#include <cmath>
#include <limits>

// The hover position holds what the client answers for a trigger, so a
// trigger without a position is a hover without one.
static_assert(c_kbxNoPosition == c_zebNoPosition);

namespace {
constexpr double c_velocityUnit = 1.0 / 32767.0;
constexpr float c_noPoint = std::numeric_limits<float>::quiet_NaN();
// Markers this many column widths from the pointer are still picked.
constexpr int64_t c_pickColumns = 6;
// Coarse time units (8 ms) between two edge scrolls of a position drag.
constexpr uint32_t c_autoScrollInterval = 12;
} // namespace

QGfxWaveformOverlay::QGfxWaveformOverlay(const QGfxRectF& i_frame, const QAttributes& i_attributes)
    : QGfxWaveform(i_frame, i_attributes), m_currentPosition(c_zebNoPosition)
{
}

QGfxWaveformOverlay::~QGfxWaveformOverlay() = default;

bool QGfxWaveformOverlay::IsColumnSelectable(int32_t) { return true; }

bool QGfxWaveformOverlay::CanPickEvent(int32_t) { return true; }

bool QGfxWaveformOverlay::IsInside(const QGfxCanvasEvent& i_event) const
{
    const QGfxSizeF size = GetSize(c_current);
    return i_event.x >= 0.0f && i_event.y >= 0.0f && i_event.x < size.width && i_event.y < size.height;
}

// Both tests count: a trigger too far from the pointer leaves id 0 beside its position, and an id
// the client has no position for leaves c_zebNoPosition beside the id.
bool QGfxWaveformOverlay::HasCurrentEvent() const
{
    return m_currentId != 0 && m_currentPosition != c_zebNoPosition;
}

void QGfxWaveformOverlay::FindEventAt(const QGfxCanvasEvent& i_event)
{
    int32_t column = -1;
    if (IsInside(i_event) && m_client) {
        const ZebDataBounds region = m_region.Get(c_current);
        // Both must match to skip the lookup, since an animated region moves other positions under
        // a pointer at rest.
        if (QGfxPointF(i_event.x, i_event.y) == m_lastHoverPoint && region == m_lastHoverRegion)
            return;
        m_lastHoverRegion = region;
        const ZebDataBounds range = ColumnToRange(static_cast<int32_t>(i_event.x));
        const int64_t width = range.m_end - range.m_start;
        const int64_t mid = width > 0 ? range.m_start + width / 2 : range.m_start;
        int32_t id = m_client->GetNearestEventId(mid);
        const int64_t position = m_client->GetEventPosition(id);
        if (position != c_kbxNoPosition) {
            int32_t mode;
            // The limit scales with the zoom: for a column covering 1000 to 1010, mid is 1005 and
            // a trigger at 1064 is picked, one at 1065 not. A column of width 0 picks nothing.
            if (uint64_t(Abs64(mid - position)) < uint64_t(c_pickColumns * width) && CanPickEvent(id)) {
                column = PositionToColumn(position, c_current);
                mode = i_event.y > c_lowerPart * GetCanvasRect(c_current).Height() ? c_positionDrag : c_velocityDrag;
            } else {
                mode = c_arrowCursor;
                id = 0;
            }
            if (!m_cursorLock)
                m_client->SetCursor(mode, c_noPoint, c_noPoint);
        }
        m_currentId = id;
        m_currentPosition = position;
        m_lastHoverPoint = QGfxPointF(i_event.x, i_event.y);
    }
    if (column != m_hoveredColumn) {
        m_hoveredColumn = column;
        Invalidate();
    }
}

void QGfxWaveformOverlay::OnMouseHover(const QGfxCanvasEvent& i_event)
{
    if (m_dragging)
        return;
    FindEventAt(i_event);
}

bool QGfxWaveformOverlay::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    // A press where the pointer never rested (it jumped there) picks what
    // lies under it, as a hover there would have.
    if (!m_dragging && QGfxPointF(i_event.x, i_event.y) != m_lastHoverPoint)
        FindEventAt(i_event);
    if (!HasCurrentEvent())
        return false;
    // The target, not the current region: after a press during an animation the release would
    // otherwise go back to a half-way region. Read before the zoom below replaces it.
    m_dragStartRegion = m_region.Get(c_target);
    const QGfxRectF canvasRect = GetCanvasRect(c_target);
    const bool lower = i_event.y > c_lowerPart * canvasRect.Height();
    if (lower && m_source) {
        // Half the zoomed span, which makes a column cover 1/65000 s at any sample rate: 650 units
        // at 44100 Hz give 220.5, cut to 220, so 440 positions are visible. A half of 0 would make
        // an empty region, so the zoom is skipped.
        const int64_t half =
            static_cast<int64_t>(std::trunc(double(canvasRect.Width()) * m_source->GetSampleRate() / 130000.0));
        if (half > 0)
            AnimateRegion(ZebDataBounds{m_currentPosition - half, m_currentPosition + half}, 0.0f);
    }
    m_pressPoint = QGfxPointF(i_event.x + canvasRect.left, i_event.y + canvasRect.top);
    m_dragging = true;
    if (!m_client)
        return true;
    m_dragMode = lower ? c_positionDrag : c_velocityDrag;
    m_dragReference = m_pressPoint;
    // A position drag is measured from the trigger's column in the zoomed region, and SetCursor
    // gets that same point.
    if (m_dragMode == c_positionDrag)
        m_dragReference.x = float(PositionToColumn(m_currentPosition, c_target)) + canvasRect.left;
    m_lastDragPoint = m_dragReference;
    m_client->SetCursor(m_dragMode, m_dragReference.x, m_dragReference.y);
    return true;
}

void QGfxWaveformOverlay::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    // A press that picked nothing drags nothing.
    if (!m_client || !m_dragging)
        return;
    const QGfxRectF canvasRect = GetCanvasRect(c_current);
    const QGfxPointF point(i_event.x + canvasRect.left, i_event.y + canvasRect.top);
    if (m_dragMode == c_velocityDrag) {
        const float height = canvasRect.Height();
        // Canvas y grows downwards, so moving up raises the velocity: 20 units up in a height of
        // 200 send +0.1. Each step counts from the last one.
        if (height > 0.0f)
            m_client->AdjustEventVelocity(m_currentId, (m_lastDragPoint.y - point.y) / height);
        m_lastDragPoint = point;
        Invalidate();
        return;
    }
    if (m_dragMode != c_positionDrag)
        return;
    const float width = GetSize(c_target).width;
    const int64_t step = m_source ? static_cast<int64_t>(std::trunc(double(m_source->GetSampleRate()) * width / 50000.0)) : 0;
    double delta = 0.0;
    // The outer 5 % at each side scroll: at width 500 and 44100 Hz step is 441, so past x 475 the
    // shift is 220 positions and before x 25 it is -220.
    if (i_event.x > 0.95f * width)
        delta = 0.5 * double(step);
    else if (i_event.x < 0.05f * width)
        delta = -0.5 * double(step);
    // Needs more than 12 time units (96 ms) since the last scroll and a shift of at least one
    // whole position; otherwise the event is an ordinary move.
    if (i_event.time8 > m_lastAutoScrollTime + c_autoScrollInterval && std::trunc(delta) != 0.0) {
        const int64_t shift = static_cast<int64_t>(std::trunc(delta));
        // The stored position and the target region take the same shift, so the reference column
        // still stands for the stored position. Shifting the target lets scrolls add up while an
        // animation runs.
        m_currentPosition += shift;
        m_client->MoveEvent(m_currentId, m_currentPosition);
        const ZebDataBounds target = m_region.Get(c_target);
        AnimateRegion(ZebDataBounds{target.m_start + shift, target.m_end + shift}, 0.3f);
        m_lastAutoScrollTime = i_event.time8;
        Invalidate();
        return;
    }
    // Measured from the press each time: only edge scrolls move the stored
    // position. Measured in the region the view is heading to: the zoom of
    // the press reaches the current region only at the next animation tick,
    // after the first drag step.
    const int32_t column = static_cast<int32_t>(std::floor(point.x - canvasRect.left));
    const int32_t reference = static_cast<int32_t>(std::floor(m_dragReference.x - canvasRect.left));
    const int64_t moved = ColumnToRange(column, c_target).m_start - ColumnToRange(reference, c_target).m_start;
    if (moved != 0)
        m_client->MoveEvent(m_currentId, m_currentPosition + moved);
    Invalidate();
}

void QGfxWaveformOverlay::OnMouseUp(const QGfxCanvasEvent&)
{
    // The canvas sends the release to a view that declined the press too;
    // only a drag has a region to go back to.
    if (!m_dragging)
        return;
    m_dragging = false;
    AnimateRegion(m_dragStartRegion, 0.0f);
    if (m_client) {
        // During the drag m_currentPosition holds only the base and the edge scrolls, so the final
        // position comes from the client.
        m_currentPosition = m_client->GetEventPosition(m_currentId);
        if (m_dragMode == c_positionDrag)
            m_client->SetCursor(c_positionDrag, m_pressPoint.x, m_pressPoint.y);
    }
    // The next hover looks again at what lies under the pointer.
    m_lastHoverPoint = QGfxPointF(-1.0f, -1.0f);
    Invalidate();
}

void QGfxWaveformOverlay::OnMouseLeave(const QGfxCanvasEvent&)
{
    if (!m_dragging && m_client)
        m_client->SetCursor(c_arrowCursor, c_noPoint, c_noPoint);
}

void QGfxWaveformOverlay::Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty)
{
    QGfxWaveform::Draw(i_painter, i_dirty);
    if (!m_markerSource)
        return;
    const float height = GetSize(c_current).height;
    const int32_t columns = GetColumnCount();
    for (int32_t c = 0; c < columns; ++c) {
        // A column with several triggers shows the highest velocity; an empty answer or a negative
        // maximum draws no marker.
        const ZebMinMax marker = m_markerSource->GetMinMax(ColumnToRange(c));
        if (!(marker.m_min != DBL_MAX && marker.m_max != -DBL_MAX && marker.m_max >= 0.0))
            continue;
        const double velocity = marker.m_max * c_velocityUnit;
        const float x = float(c) + 0.5f;
        // At height 100 a marker value of 16384 gives top 49: the coloured line runs down from
        // there, the grey one above it.
        const float top = float(std::trunc(height - height * velocity));
        const bool selectable = IsColumnSelectable(c);
        double grey;
        if (velocity != 0.0) {
            if (!selectable)
                i_painter.SetColor(0.5, 0.5, 0.15, 0.5);
            else if (c == m_hoveredColumn)
                i_painter.SetColor(1.0, 0.2, 0.2, 0.8);
            else
                i_painter.SetColor(1.0, 0.9, 0.1, 0.65);
            i_painter.DrawLine(QGfxPointF(x, top + 0.5f), QGfxPointF(x, height - 0.5f));
            grey = selectable ? 0.1 : 0.05;
        } else {
            // Velocity 0 puts top at the full height, so the grey line alone marks the trigger.
            grey = 0.12;
        }
        i_painter.SetColor(0.8, 0.8, 0.8, grey);
        i_painter.DrawLine(QGfxPointF(x, 0.5f), QGfxPointF(x, top - 1.0f));
    }
}
