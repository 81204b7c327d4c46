/*
 * Keeps panes in a row or column and lets the user drag them into a new order. The order of
 * m_panes is the order on screen; LayoutPanes turns it into target frames and starts the animators
 * that move the panes there. A drag edits the list in steps: BeginPaneDrag takes the pane out,
 * OnDragOver puts the placeholder where the pane would land, OnDrop swaps the pane in for it, and
 * OnDragEnd puts back a pane that was not taken and reports the result.
 */
#include "Common/QGfxViews/QGfxAccordion.h"

#include "Common/QGfx/QGfxAnimator_Position.h"
#include "Common/QGfx/QGfxAnimator_Trigger.h"
#include "Common/QGfx/QGfxDropRecord.h"
#include "Common/QGfx/QGfxViewRequest.h"
#include "Common/QGfxViews/QGfxAccordionPane.h"

#include <algorithm>

QGfxAccordion::QGfxAccordion(int32_t i_orientation, int32_t i_spacing, int32_t i_paneSize, int32_t i_openPaneSize,
                             const QAttributes& i_attributes)
    : QGfxView(i_attributes),
      m_spacing(i_spacing),
      m_paneSize(i_paneSize),
      m_openPaneSize(i_openPaneSize),
      m_orientation(i_orientation),
      m_placeholder(std::make_unique<QGfxAccordionPane>(QGfxSizeF(100.0f, 100.0f), QAttributes(), true))
{
}

// The panes are children and go with the view tree; the placeholder never is one.
QGfxAccordion::~QGfxAccordion() = default;

int QGfxAccordion::IndexOf(const QGfxAccordionPane* i_pane) const
{
    const auto place = std::find(m_panes.begin(), m_panes.end(), i_pane);
    return place == m_panes.end() ? -1 : static_cast<int>(place - m_panes.begin());
}

void QGfxAccordion::RemovePlaceholder()
{
    // The other panes keep their order, and a list without the placeholder stays as it is, so
    // callers need not check first.
    m_panes.erase(std::remove(m_panes.begin(), m_panes.end(), m_placeholder.get()), m_panes.end());
}

QGfxAccordionPane* QGfxAccordion::AddPane()
{
    const QGfxRectF bounds = GetBounds(c_target);
    const auto size = static_cast<float>(m_paneSize);
    const QGfxSizeF paneSize = m_orientation == c_vertical ? QGfxSizeF(bounds.Width(), size)
                                                           : QGfxSizeF(size, bounds.Height());
    QGfxPointF origin;
    // The target frame is used, so a pane added while the last one is still moving lands behind
    // its final place. In a column with spacing 5 and a last pane ending at 45, the new one starts
    // at 50.
    if (!m_panes.empty() && m_panes.back() != nullptr)
    {
        const QGfxRectF& last = m_panes.back()->GetFrame(c_target);
        const auto spacing = static_cast<float>(m_spacing);
        origin = m_orientation != c_horizontal ? QGfxPointF(last.left, last.bottom + spacing)
                                               : QGfxPointF(last.right + spacing, last.top);
    }
    auto* pane = new QGfxAccordionPane(paneSize, QAttributes());
    AddChild(origin, paneSize, pane);
    m_panes.push_back(pane);
    return pane;
}

QGfxAccordionPane* QGfxAccordion::GetPane(int i_index)
{
    if (i_index < 0 || static_cast<std::size_t>(i_index) >= m_panes.size())
        return nullptr;
    QGfxAccordionPane* pane = m_panes[static_cast<std::size_t>(i_index)];
    if (pane == nullptr || !pane->IsPlaceholder())
        return pane;
    // The entry behind the gap answers for it: with A, placeholder, B, index 1 gives B. A
    // placeholder in last place gives null.
    const auto next = static_cast<std::size_t>(i_index) + 1;
    return next < m_panes.size() ? m_panes[next] : nullptr;
}

void QGfxAccordion::StartOrFree(QGfxAccordionPane* i_pane, QGfxAnimator* i_animator)
{
    // The pane takes the animator over only when StartAnimator answers true; until then it is ours
    // to delete.
    if (!i_pane->StartAnimator(i_animator))
        delete i_animator;
}

int QGfxAccordion::LayoutPanes(QGfxAccordionPane* i_open)
{
    QGfxAccordionPane* previous = m_openPane;
    // Set again only if i_open is found in the list, so an unknown pane leaves none open. The old
    // value is kept to recognise the pane that closes.
    m_openPane = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    // Copied: a notice handler could edit the list while the moves start.
    const std::vector<QGfxAccordionPane*> panes = m_panes;
    for (QGfxAccordionPane* pane : panes)
    {
        if (pane == nullptr)
            continue;
        const QGfxRectF bounds = GetBounds(c_target);
        float length = static_cast<float>(m_paneSize);
        if (pane == i_open)
        {
            length = static_cast<float>(m_openPaneSize);
            m_openPane = pane;
        }
        // Only the offset along the orientation grows; the other stays 0. In a column with pane
        // size 20, open size 100 and spacing 5, three panes with the second open start at 0, 25
        // and 130.
        const QGfxRectF frame = m_orientation != c_horizontal ? QGfxRectF(x, y, bounds.right + x, length + y)
                                                              : QGfxRectF(x, y, length + x, bounds.bottom + y);
        auto* move = new QGfxAnimator_Position(frame, c_layoutSeconds, 0);
        // Panes that neither open nor close move without notices. A pane that is open both before
        // and after takes the other branch too.
        if (pane != previous && pane != m_openPane)
        {
            StartOrFree(pane, move);
        }
        else
        {
            // The pane that opens and the one that was open hear when
            // their move begins and when it ends.
            auto* begin = new QGfxAnimator_Trigger(0.0f, 0);
            begin->SignalFired().connect(sigc::mem_fun(*pane, &QGfxAccordionPane::NotifyLayoutBegin));
            auto* end = new QGfxAnimator_Trigger(0.0f, 0);
            end->SignalFired().connect(sigc::mem_fun(*pane, &QGfxAccordionPane::NotifyLayoutEnd));
            QGfxAnimator::AssignId(begin, move);
            QGfxAnimator::AssignId(move, end);
            StartOrFree(pane, begin);
            StartOrFree(pane, move);
            StartOrFree(pane, end);
        }
        if (m_orientation != c_horizontal)
            y = static_cast<float>(m_spacing) + frame.Height() + y;
        else
            x = static_cast<float>(m_spacing) + frame.Width() + x;
    }
    return static_cast<int>(m_panes.size());
}

void QGfxAccordion::MovePane(QGfxAccordionPane* i_pane, int i_newIndex)
{
    const int index = IndexOf(i_pane);
    if (index < 0)
        return;
    // Counted in the list without the pane.
    if (i_newIndex < 0 || static_cast<std::size_t>(i_newIndex) > m_panes.size() - 1)
        return;
    // Erasing first is what makes the new index count without the pane: in A B C D, moving A to 2
    // leaves B C D and then gives B C A D.
    m_panes.erase(m_panes.begin() + index);
    m_panes.insert(m_panes.begin() + i_newIndex, i_pane);
    LayoutPanes(m_openPane);
}

void QGfxAccordion::BeginPaneDrag(QGfxAccordionPane* i_pane)
{
    const int index = IndexOf(i_pane);
    if (index < 0 || i_pane->IsPlaceholder())
        return;
    // With no slot connected the signal yields false, so a drag needs an owner that listens.
    if (!m_dragStart.emit(index))
        return;
    // Remembered before the pane leaves the list: if the open pane is dragged, the next layout no
    // longer finds it and resets m_openPane.
    m_openAtDragStart = m_openPane;
    m_panes.erase(m_panes.begin() + index);
    EpMessage<4096> message;
    // The index travels with the request, since the list no longer holds it; OnDragEnd reads it
    // back.
    message.AddInt32(c_paneIndexKey, index);
    PostRequest(QGfxViewRequest(this, message, i_pane));
    // A canvas that did not take the request left the pane where it was;
    // it keeps its place in the list too.
    if (i_pane->GetParent() == this && IndexOf(i_pane) < 0)
        m_panes.insert(m_panes.begin() + std::min<std::ptrdiff_t>(index, static_cast<std::ptrdiff_t>(m_panes.size())),
                       i_pane);
}

void QGfxAccordion::OnResize(int i_which)
{
    // LayoutPanes works from the target bounds, so other size notices need no new layout.
    if (i_which == c_target)
        LayoutPanes(m_openPane);
}

bool QGfxAccordion::AcceptsDrop(const QGfxViewRequest& i_request)
{
    // Only requests posted by this accordion match, so a pane from another one is not accepted.
    return i_request.source == this;
}

void QGfxAccordion::OnDragEnter(const QGfxViewRequest& i_request, const QGfxCanvasEvent& i_event)
{
    OnDragOver(i_request, i_event);
}

void QGfxAccordion::OnDragOver(const QGfxViewRequest&, const QGfxCanvasEvent& i_event)
{
    // The canvas hands the mouse in canvas units; the panes' frames are in
    // the accordion's own.
    const QGfxRectF place = GetCanvasRect(c_current);
    const float along = m_orientation == c_horizontal ? i_event.x - place.left : i_event.y - place.top;
    const int pos = static_cast<int>(along);
    if (m_panes.empty())
        return;
    // Taken out before the search, so the gap itself is not measured as a pane.
    RemovePlaceholder();
    std::size_t at = 0;
    for (; at < m_panes.size(); ++at)
    {
        QGfxAccordionPane* pane = m_panes[at];
        if (pane == nullptr)
            continue;
        // A disabled pane ends the search, so the gap opens in front of it at the latest.
        if (!pane->IsEnabled())
            break;
        const QGfxRectF& frame = pane->GetFrame(c_current);
        const double low = m_orientation == c_horizontal ? frame.left : frame.top;
        const double high = m_orientation == c_horizontal ? frame.right : frame.bottom;
        // For a frame from 25 to 45 the middle is 35: position 34 opens the gap before this pane,
        // 35 goes on to the next. Past the last middle, the gap opens at the end.
        const int middle = static_cast<int>((high - low) * 0.5 + low);
        if (pos < middle)
            break;
    }
    m_panes.insert(m_panes.begin() + static_cast<std::ptrdiff_t>(at), m_placeholder.get());
    LayoutPanes(m_openPane);
}

void QGfxAccordion::OnDragLeave(const QGfxViewRequest&, const QGfxCanvasEvent&)
{
    RemovePlaceholder();
    LayoutPanes(m_openPane);
}

void QGfxAccordion::OnDrop(const QGfxDropRecord& i_request, const QGfxCanvasEvent&)
{
    const int at = IndexOf(m_placeholder.get());
    auto* pane = dynamic_cast<QGfxAccordionPane*>(i_request.view);
    if (at >= 0 && pane != nullptr && !pane->IsPlaceholder())
    {
        AddChild(i_request.rect, pane);
        // Overwriting the placeholder's entry gives the pane its index and closes the gap in one
        // step.
        m_panes[static_cast<std::size_t>(at)] = pane;
    }
    LayoutPanes(m_openAtDragStart);
}

void QGfxAccordion::OnDragEnd(const QGfxDropRecord& i_request, const QGfxCanvasEvent&)
{
    auto* pane = dynamic_cast<QGfxAccordionPane*>(i_request.view);
    if (pane == nullptr || pane->IsPlaceholder())
        return;
    const QGfxDropRecord& record = i_request;
    EpMessage<4096> message = record.message;
    // Stays 0 when the message has no such key or holds another type under it.
    int oldIndex = 0;
    if (message.Find(c_paneIndexKey) && message.GetFoundType() == 'i')
        oldIndex = message.GetFoundInt32(0);
    const bool accepted = record.IsAccepted();
    int newIndex = 0;
    // A drop that was taken but left the pane with no parent (an accordion
    // whose only pane was dragged opens no gap) would lose the pane: it
    // comes back as from a drop nobody took.
    const bool lost = pane->GetParent() == nullptr;
    if (!accepted || lost)
    {
        if (lost)
            AddChild(record.rect, pane);
        // Must come before the insertion, because the old index was counted without a placeholder.
        // With C dragged from A B C D and a gap in front of A, index 2 would put C before B.
        RemovePlaceholder();
        if (IndexOf(pane) < 0)
        {
            // At the end when the list has become shorter; an index from a
            // damaged message below 0 counts as the front.
            const int at = std::clamp(oldIndex, 0, static_cast<int>(m_panes.size()));
            m_panes.insert(m_panes.begin() + at, pane);
        }
        LayoutPanes(m_openAtDragStart);
    }
    if (accepted)
    {
        // Looked up after the reinsertion above, so a lost pane reports the place it got back. A
        // refused drop reports 0.
        const int at = IndexOf(pane);
        newIndex = at < 0 ? static_cast<int>(m_panes.size()) : at;
    }
    // Cleared before the signal, so that a drag begun by a handler keeps the open pane it
    // remembered.
    m_openAtDragStart = nullptr;
    m_dragEnd.emit(accepted, oldIndex, newIndex);
}
