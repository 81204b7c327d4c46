#pragma once
// The column of layer rows in a set pane of the Samples page: a stack of
// small sample views, one per layer of the pane's set, loudest first. A row
// dragged to another pane's stack moves there, a row dragged out of every
// stack is reported removed, a row released over its own stack goes first
// and is reported rearranged; the owner changes the sample sets. The stack
// highlights itself while a row, or (with drop highlighting on) a file drag,
// is over it.
#include "Common/QGfxViews/QGfxStack.h"

#include <sigc++/sigc++.h>

class CKBXSampleView;

class CKbxSampleStack : public QGfxStack
{
public:
    static constexpr int32_t c_spacing = 4;

    // (source stack, this stack, the row; null when the dragged view is no
    // sample view).
    using DroppedSignal = sigc::signal<void, CKbxSampleStack*, CKbxSampleStack*, CKBXSampleView*>;
    using RowsChangedSignal = sigc::signal<void, CKbxSampleStack*>;
    using RowSignal = sigc::signal<void, CKbxSampleStack*, CKBXSampleView*>;

    explicit CKbxSampleStack(const QAttributes& i_attributes);
    ~CKbxSampleStack() override;

    // The stack's background, and the drop-target frame while highlighted.
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void OnMouseEnter(const QGfxCanvasEvent& i_event) override;
    void OnMouseLeave(const QGfxCanvasEvent& i_event) override;
    void OnDragEnter(const QGfxViewRequest& i_request, const QGfxCanvasEvent& i_event) override;
    void OnDragLeave(const QGfxViewRequest& i_request, const QGfxCanvasEvent& i_event) override;
    // Rows from another sample stack only.
    bool AcceptsDrop(const QGfxViewRequest& i_request) override;
    void OnDrop(const QGfxDropRecord& i_request, const QGfxCanvasEvent& i_event) override;
    void OnDragEnd(const QGfxDropRecord& i_request, const QGfxCanvasEvent& i_event) override;

    // Hover highlighting for file drags; off also clears the highlight.
    virtual void SetDropEnabled(bool i_on);

    QGfxView* GetView(std::size_t i_index) const { return GetStacked(i_index); }
    std::size_t GetCount() const { return GetStackedCount(); }
    bool IsHighlighted() const { return m_highlight; }
    bool IsDropEnabled() const { return m_dropEnabled; }

    DroppedSignal& SignalDropped() { return m_dropped; }
    RowsChangedSignal& SignalRowsChanged() { return m_rowsChanged; }
    RowSignal& SignalRemoved() { return m_removed; }
    // Emitted by a row when a press on it is released.
    RowSignal& SignalRowClicked() { return m_rowClicked; }

private:
    DroppedSignal m_dropped;
    RowsChangedSignal m_rowsChanged;
    RowSignal m_removed;
    RowSignal m_rowClicked;
    bool m_highlight = false;
    bool m_dropEnabled = false;
};
