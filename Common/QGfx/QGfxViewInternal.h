#pragma once
// The part of a view the canvas handles: its place in the tree, its canvas
// and its two state copies. Views are created with new and owned by their
// parent; deleting a view deletes its children.
#include "Common/QGfx/IQGfxCanvasEventHandler.h"
#include "Common/QGfx/QGfxViewState.h"

#include <cstdint>
#include <vector>

class IQGfxViewCanvas;
class QGfxView;

class QGfxViewInternal : public IQGfxCanvasEventHandler
{
public:
    // Selects a state copy.
    static constexpr int c_current = 0;
    static constexpr int c_target = 1;
    // A bind margin that is not set.
    static constexpr int32_t c_unsetMargin = -1;

    QGfxViewInternal(const QGfxViewInternal&) = delete;
    QGfxViewInternal& operator=(const QGfxViewInternal&) = delete;
    ~QGfxViewInternal() override;

    // Links the child below this view (last, drawn on top) unless it is already there.
    void AddChild(QGfxView* i_view);

    IQGfxViewCanvas* GetCanvas() const { return m_canvas; }
    QGfxView* GetParent() const { return m_parent; }
    const std::vector<QGfxView*>& GetChildren() const { return m_children; }
    // The canvas's tree operations edit these directly.
    std::vector<QGfxView*>& Children() { return m_children; }
    void SetParent(QGfxView* i_parent) { m_parent = i_parent; }
    void SetCanvas(IQGfxViewCanvas* i_canvas) { m_canvas = i_canvas; }

    bool IsFloating() const { return m_floating != 0; }
    void SetFloating(bool i_floating) { m_floating = i_floating ? 1 : 0; }

    // True when i_view is this view or lies below it.
    bool Contains(const QGfxView* i_view) const;

    QGfxView* Self();

protected:
    explicit QGfxViewInternal(const QGfxRectF& i_frame);

    // State copy by selector: 0 current, anything else target.
    QGfxViewState& State(int i_which) { return i_which != 0 ? m_target : m_current; }
    const QGfxViewState& State(int i_which) const { return i_which != 0 ? m_target : m_current; }

    IQGfxViewCanvas* m_canvas = nullptr;
    QGfxViewState m_current;
    QGfxViewState m_target;
    float m_dimFactor = 1.0f;
    std::vector<QGfxView*> m_children;
    // Left, top, right, bottom.
    int32_t m_bindMargins[4] = {c_unsetMargin, c_unsetMargin, c_unsetMargin, c_unsetMargin};
    QGfxView* m_parent = nullptr;
    QGfxView* m_self = nullptr;
    uint8_t m_floating = 0;
};
