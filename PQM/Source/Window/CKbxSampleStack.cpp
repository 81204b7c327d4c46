/*
 * Moves sample rows between stacks by drag and drop and reports each outcome by a signal, leaving
 * the sample sets alone. The target's OnDrop takes the row from the source stack; the source's
 * OnDragEnd handles only releases that were not accepted. Mouse and drag handlers set the
 * highlight flag that Draw reads.
 */
#include "PQM/Source/Window/CKbxSampleStack.h"

#include "Common/QGfx/QGfxDropRecord.h"
#include "Common/QGfx/QGfxPainter.h"
#include "PQM/Source/Window/CKBXSampleView.h"

namespace
{
constexpr double c_cornerRadius = 4.0;
constexpr QGfxColor c_highlightColor(1.0, 1.0, 0.0, 0.5);
} // namespace

CKbxSampleStack::CKbxSampleStack(const QAttributes& i_attributes)
    : QGfxStack(e_vertical, c_spacing, i_attributes)
{
}

CKbxSampleStack::~CKbxSampleStack() = default;

void CKbxSampleStack::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    const QGfxRectF bounds = GetBounds(c_current);
    i_painter.SetColor(m_backgroundColor.Get(c_current));
    i_painter.DrawRoundRect(bounds, c_cornerRadius, true);
    if (!m_highlight)
        return;
    i_painter.SetColor(c_highlightColor);
    // The half-unit inset keeps the outline's stroke inside the bounds.
    i_painter.DrawRoundRect(QGfxRectF(0.5f, 0.5f, bounds.right - 0.5f, bounds.bottom - 0.5f), c_cornerRadius,
                            false);
}

void CKbxSampleStack::OnMouseEnter(const QGfxCanvasEvent&)
{
    if (m_dropEnabled)
        m_highlight = true;
}

void CKbxSampleStack::OnMouseLeave(const QGfxCanvasEvent&)
{
    if (m_dropEnabled)
        m_highlight = false;
}

void CKbxSampleStack::OnDragEnter(const QGfxViewRequest&, const QGfxCanvasEvent&)
{
    m_highlight = true;
    Invalidate();
}

void CKbxSampleStack::OnDragLeave(const QGfxViewRequest&, const QGfxCanvasEvent&)
{
    m_highlight = false;
    Invalidate();
}

bool CKbxSampleStack::AcceptsDrop(const QGfxViewRequest& i_request)
{
    auto* source = dynamic_cast<CKbxSampleStack*>(i_request.source);
    // Refusing its own rows sends a release over the same stack to OnDragEnd, which puts the row
    // first.
    return source != nullptr && source != this;
}

void CKbxSampleStack::OnDrop(const QGfxDropRecord& i_request, const QGfxCanvasEvent&)
{
    auto* source = dynamic_cast<CKbxSampleStack*>(i_request.source);
    if (source == nullptr || i_request.view == nullptr)
        return;
    auto* row = dynamic_cast<CKBXSampleView*>(i_request.view);
    source->Remove(i_request.view);
    Append(i_request.view);
    // Emitted last, so listeners find both stacks already in their new order.
    m_dropped.emit(source, this, row);
}

void CKbxSampleStack::OnDragEnd(const QGfxDropRecord& i_request, const QGfxCanvasEvent&)
{
    // An accepted row already belongs to the target stack and must not be touched here.
    if (i_request.IsAccepted() || i_request.view == nullptr)
        return;
    QGfxView* view = i_request.view;
    auto* row = dynamic_cast<CKBXSampleView*>(view);
    Remove(view);
    if (!IsMouseInside() && row != nullptr) {
        // The row stays out of the stack; whoever hears of it takes it.
        m_removed.emit(this, row);
        return;
    }
    // Released over this stack, or a view nobody would take back.
    InsertFirst(view);
    m_rowsChanged.emit(this);
}

void CKbxSampleStack::SetDropEnabled(bool i_on)
{
    m_dropEnabled = i_on;
    if (i_on)
        return;
    // With dropping off, OnMouseLeave no longer clears the flag, so it is cleared here.
    m_highlight = false;
    Invalidate();
}
