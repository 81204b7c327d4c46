/*
 * Puts a small button on the waveform overlay that follows the pointer and adds or deletes a
 * trigger. Hovering chooses the button's look and sets m_cursorX, the column that the button, the
 * green line and an added trigger share. A click then asks the client to make the change, and the
 * m_deleted flag holds the button still after a deletion until a hover finds empty space. The
 * button exists only once OnAttached has run, so the methods that touch it check for null.
 */
#include "PQM/Source/Window/QGfxKBXTimeline.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxAnimatorT.h"
#include "Common/QGfx/QGfxPainter.h"
#include "Common/QGfxViews/QGfxButton.h"

#include <cmath>
#include <limits>

namespace {
const QGfxColor c_addColour(0.332, 1.0, 0.332, 0.664);
const QGfxColor c_deleteColour(1.0, 0.332, 0.332, 0.664);
const QGfxColor c_addLineColour(0.332, 1.0, 0.332, 0.4);
constexpr float c_buttonLeft = 4.0f;
constexpr float c_buttonTop = 4.0f;
constexpr float c_buttonWidth = 15.0f;
constexpr float c_buttonHeight = 16.0f;
constexpr float c_addLineTop = 24.5f;
// Passed to SetCursor where there is no point to give.
constexpr float c_noPoint = std::numeric_limits<float>::quiet_NaN();
} // namespace

QGfxKBXTimeline::QGfxKBXTimeline(const QGfxRectF& i_frame, const QAttributes& i_attributes)
    : QGfxWaveformOverlay(i_frame, i_attributes)
{
}

QGfxKBXTimeline::~QGfxKBXTimeline() = default;

void QGfxKBXTimeline::OnAttached()
{
    QGfxWaveformOverlay::OnAttached();
    // Attaching again keeps the first button; a second one would add another child and another
    // click connection.
    if (m_button)
        return;
    QAttributes attributes(a_id.WithViewId(1), a_cornerRadius.WithInteger(3));
    attributes.Merge(QAttributes(a_defaultText.WithText("+"), a_backgroundColor.WithColour(QGfxColor("55:ff:55.AA"))));
    attributes.Merge(QAttributes(a_fontPoint.WithNumber(15.0), a_verticalAlignment.WithInteger(1)));
    attributes.Merge(QAttributes(a_fontFace.WithInteger(0)));
    m_button = new QGfxButton(attributes);
    AddChild(QGfxPointF(c_buttonLeft, c_buttonTop), QGfxSizeF(c_buttonWidth, c_buttonHeight), m_button);
    // sigc::hide drops the click signal's argument, which AddOrDeleteAtCursor does not take.
    m_button->SignalClick().connect(sigc::hide(sigc::mem_fun(*this, &QGfxKBXTimeline::AddOrDeleteAtCursor)));
    m_button->Hide();
}

void QGfxKBXTimeline::ShowButtonMode(bool i_delete)
{
    if (!m_button)
        return;
    // This flag records only what the button shows. A click decides by HasCurrentEvent instead.
    m_deleteMode = i_delete;
    QGfxAnimatorT<QGfxColor>::Animate(m_button->BackgroundColor(), i_delete ? c_deleteColour : c_addColour, 0.0f, 0);
    m_button->SetText(i_delete ? "-" : "+", true);
}

void QGfxKBXTimeline::ShowAddButton() { ShowButtonMode(false); }

void QGfxKBXTimeline::ShowDeleteButton() { ShowButtonMode(true); }

void QGfxKBXTimeline::PlaceButton(double i_x)
{
    if (!m_button)
        return;
    const double buttonWidth = m_button->GetSize(c_target).width;
    const double width = GetSize(c_target).width;
    // In a view 300 wide with a button of 15, column 100 gives a left edge of 93. Column 3 gives
    // -4, raised to 0, and column 298 gives 291, lowered to 285.
    double left = i_x - 0.5 * buttonWidth + 0.5;
    if (left < 0.0)
        left = 0.0;
    if (left > width - buttonWidth)
        left = width - buttonWidth;
    m_button->MoveTo(QGfxPointF(float(left), m_button->GetFrame(c_target).top));
}

bool QGfxKBXTimeline::IsOverButton(const QGfxCanvasEvent& i_event) const
{
    if (!m_button)
        return false;
    // Tests the frame as it stands now, not the target that PlaceButton reads. The right and
    // bottom edges count as outside.
    const QGfxRectF& frame = m_button->GetFrame(c_current);
    return i_event.x >= frame.left && i_event.x < frame.right && i_event.y >= frame.top && i_event.y < frame.bottom;
}

void QGfxKBXTimeline::OnMouseHover(const QGfxCanvasEvent& i_event)
{
    QGfxWaveformOverlay::OnMouseHover(i_event);
    if (m_dragging)
        return;
    const bool inside = IsInside(i_event);
    // Over a trigger m_cursorX holds the trigger's column rather than the pointer's x, so the
    // button snaps to the trigger and stays there while the pointer moves within reach of it.
    if (m_cursorX != i_event.x && inside) {
        if (!HasCurrentEvent()) {
            ShowAddButton();
            m_cursorX = i_event.x;
            m_lastPointerY = i_event.y;
            PlaceButton(m_cursorX);
            // Empty space has been found, so the hold after a deletion ends here.
            m_deleted = false;
            Invalidate();
        } else if (m_deleted) {
            // Look again at the next hover, which may find empty space.
            m_lastHoverPoint.x -= 0.5f;
        } else if (float(m_hoveredColumn) != m_cursorX) {
            ShowDeleteButton();
            m_cursorX = float(m_hoveredColumn);
            m_lastPointerY = i_event.y;
            PlaceButton(m_cursorX);
            Invalidate();
        }
    }
    // The branches above that move the button also store this y, so such a hover ends here. Only a
    // vertical move that left the button in place goes on to the cursor handling.
    if (m_lastPointerY == i_event.y)
        return;
    if (m_deleted || !m_button || !m_client)
        return;
    if (IsOverButton(i_event)) {
        // The lock is set while the pointer is on the button, which shows an arrow, and is lifted
        // once the pointer is back on the waveform in the same column.
        m_cursorLock = true;
        m_client->SetCursor(c_arrowCursor, c_noPoint, c_noPoint);
    } else if (float(m_hoveredColumn) == m_cursorX && inside) {
        m_cursorLock = false;
    }
    m_lastPointerY = i_event.y;
}

void QGfxKBXTimeline::AddOrDeleteAtCursor()
{
    if (!m_client)
        return;
    if (HasCurrentEvent()) {
        // When the client refuses, nothing changes here and the button keeps its mode and place.
        if (!m_client->DeleteEvent(m_currentId))
            return;
        m_deleted = true;
    } else {
        // A column covers a range of the data, and the new trigger goes in its middle: 1000 to
        // 1010 gives 1005. An empty range uses its start.
        const ZebDataBounds range = ColumnToRange(static_cast<int32_t>(m_cursorX));
        const int64_t width = range.m_end - range.m_start;
        if (!m_client->AddEventAt(width > 0 ? range.m_start + width / 2 : range.m_start))
            return;
    }
    // Moving the stored column from 100 to 100.5 makes it differ from a pointer resting at 100, so
    // the next hover there is handled as a move and picks the button's mode afresh.
    m_cursorX += 0.5f;
    m_lastHoverPoint.x -= 0.5f;
    Invalidate();
}

void QGfxKBXTimeline::Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty)
{
    QGfxWaveformOverlay::Draw(i_painter, i_dirty);
    // The line marks where a trigger would be added, so it is left out during a drag, over a
    // trigger and when the mouse is outside.
    if (m_dragging || HasCurrentEvent() || !IsMouseInside())
        return;
    const float x = m_cursorX + 0.5f;
    i_painter.SetColor(c_addLineColour);
    i_painter.DrawLine(QGfxPointF(x, c_addLineTop), QGfxPointF(x, GetSize(c_current).height - 0.5f));
}

bool QGfxKBXTimeline::OnMouseDown(const QGfxCanvasEvent& i_event) { return QGfxWaveformOverlay::OnMouseDown(i_event); }

void QGfxKBXTimeline::OnMouseUp(const QGfxCanvasEvent& i_event)
{
    if (m_button && IsMouseInside())
        m_button->Show(0.0f);
    QGfxWaveformOverlay::OnMouseUp(i_event);
}

void QGfxKBXTimeline::OnMouseEnter(const QGfxCanvasEvent& i_event)
{
    // The canvas reports entering in its own units.
    const QGfxRectF place = GetCanvasRect(c_current);
    // Subtracting the view's place converts to its own coordinates: canvas x 250 with the view's
    // left edge at 40 gives column 210.
    m_cursorX = i_event.canvasX - place.left;
    m_lastPointerY = i_event.canvasY - place.top;
    if (m_button) {
        PlaceButton(m_cursorX);
        m_button->Show(0.05f);
    }
}

void QGfxKBXTimeline::OnMouseLeave(const QGfxCanvasEvent& i_event)
{
    // A lock taken over the button must not outlast the pointer's stay in the view.
    m_cursorLock = false;
    QGfxWaveformOverlay::OnMouseLeave(i_event);
    if (m_button)
        m_button->Hide();
    // Draw omits the green line once the mouse is outside, so a redraw is needed to remove it.
    Invalidate();
}
