#pragma once
// A row or a column of panes, all of one size but the open pane, moved into
// place with short animations whenever the open pane, the order or the
// accordion's size changes. A pane can be dragged out of its place and
// dropped elsewhere in the same accordion; while the drag is over the
// accordion an invisible placeholder pane opens a gap at the insertion point.
// The accordion draws nothing itself.
#include "Common/QGfx/QGfxView.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <vector>

class QGfxAccordionPane;

class QGfxAccordion : public QGfxView
{
public:
    // Asked with the pane's index before a pane drag begins; a drag needs true.
    using DragStartSignal = sigc::signal<bool, int>;
    // (accepted, old index, new index) once a pane drag ends.
    using DragEndSignal = sigc::signal<void, bool, int, int>;

    static constexpr int32_t c_vertical = 1;
    static constexpr int32_t c_horizontal = 2;
    // Time every layout move takes.
    static constexpr float c_layoutSeconds = 0.15f;
    // The key of the dragged pane's index before the drag.
    static constexpr const char* c_paneIndexKey = "paneIndex";

    // Orientation 2 puts the panes side by side from the left; any other
    // value stacks them from the top.
    QGfxAccordion(int32_t i_orientation, int32_t i_spacing, int32_t i_paneSize, int32_t i_openPaneSize,
                  const QAttributes& i_attributes);
    ~QGfxAccordion() override;

    void OnResize(int i_which) override;
    void OnDragEnter(const QGfxViewRequest& i_request, const QGfxCanvasEvent& i_event) override;
    void OnDragOver(const QGfxViewRequest& i_request, const QGfxCanvasEvent& i_event) override;
    void OnDragLeave(const QGfxViewRequest& i_request, const QGfxCanvasEvent& i_event) override;
    bool AcceptsDrop(const QGfxViewRequest& i_request) override;
    // Both are handed a QGfxDropRecord by the canvas.
    void OnDrop(const QGfxDropRecord& i_request, const QGfxCanvasEvent& i_event) override;
    void OnDragEnd(const QGfxDropRecord& i_request, const QGfxCanvasEvent& i_event) override;

    // Appends a pane after the last one; no layout runs.
    QGfxAccordionPane* AddPane();
    // The pane at the index, skipping the placeholder; null for an index
    // outside the list.
    QGfxAccordionPane* GetPane(int i_index);
    // Moves every pane to its place with i_open open (null: none); answers
    // the number of entries.
    int LayoutPanes(QGfxAccordionPane* i_open);
    // Moves a pane of the list to a new index, counted without the pane; an
    // index outside 0 .. that count is refused and nothing changes.
    void MovePane(QGfxAccordionPane* i_pane, int i_newIndex);
    // Called by a pane when a drag of it starts.
    void BeginPaneDrag(QGfxAccordionPane* i_pane);

    DragStartSignal& SignalDragStart() { return m_dragStart; }
    DragEndSignal& SignalDragEnd() { return m_dragEnd; }

    int32_t GetOrientation() const { return m_orientation; }
    const std::vector<QGfxAccordionPane*>& GetPanes() const { return m_panes; }
    QGfxAccordionPane* GetOpenPane() const { return m_openPane; }
    QGfxAccordionPane* GetPlaceholder() const { return m_placeholder.get(); }

private:
    int IndexOf(const QGfxAccordionPane* i_pane) const;
    void RemovePlaceholder();
    // Starts an animator on the pane, or frees it when the pane is not on a
    // canvas and so takes no animation.
    static void StartOrFree(QGfxAccordionPane* i_pane, QGfxAnimator* i_animator);

    DragStartSignal m_dragStart;
    DragEndSignal m_dragEnd;
    int32_t m_spacing;
    int32_t m_paneSize;
    int32_t m_openPaneSize;
    int32_t m_orientation;
    std::vector<QGfxAccordionPane*> m_panes;
    QGfxAccordionPane* m_openPane = nullptr;
    QGfxAccordionPane* m_openAtDragStart = nullptr;
    std::unique_ptr<QGfxAccordionPane> m_placeholder;
};
