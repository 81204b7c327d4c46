/*
 * Turns a press and a long enough mouse move into a pane drag on the parent accordion, and passes
 * the accordion's layout notices on to the pane's owner as signals.
 */
#include "Common/QGfxViews/QGfxAccordionPane.h"

#include "Common/QGfxViews/QGfxAccordion.h"

#include <cmath>

QGfxAccordionPane::QGfxAccordionPane(const QGfxSizeF& i_size, const QAttributes& i_attributes, bool i_placeholder)
    : QGfxView(i_size, i_attributes), m_placeholder(i_placeholder ? 1 : 0)
{
}

QGfxAccordionPane::~QGfxAccordionPane() = default;

bool QGfxAccordionPane::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    m_pressX = i_event.x;
    m_pressY = i_event.y;
    return true;
}

void QGfxAccordionPane::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    // Measured from the press point on each axis alone: pressed at 50, a move to 60 is not enough,
    // 61 is.
    if (!(std::fabs(i_event.x - m_pressX) > c_dragThreshold) && !(std::fabs(i_event.y - m_pressY) > c_dragThreshold))
        return;
    if (auto* accordion = dynamic_cast<QGfxAccordion*>(GetParent()))
        accordion->BeginPaneDrag(this);
}

void QGfxAccordionPane::NotifyLayoutBegin()
{
    Notify(m_layoutBegin);
}

void QGfxAccordionPane::NotifyLayoutEnd()
{
    Notify(m_layoutEnd);
}

void QGfxAccordionPane::Notify(LayoutSignal& io_signal)
{
    // Looked up at each notice, so a pane outside an accordion reports itself as not open.
    const auto* accordion = dynamic_cast<QGfxAccordion*>(GetParent());
    const bool open = accordion != nullptr && accordion->GetOpenPane() == this;
    io_signal.emit(this, open, m_userValue);
}
