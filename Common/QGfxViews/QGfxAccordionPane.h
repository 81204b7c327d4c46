#pragma once
// One pane of an accordion. It draws nothing itself: the owner puts its own
// views into it. A press and a drag of more than 10 units ask the parent
// accordion to carry the pane elsewhere; the layout signals tell the owner
// when a move of the open pane (or of the pane that was open) begins and ends.
#include "Common/QGfx/QGfxView.h"

#include <sigc++/sigc++.h>

#include <cstdint>

class QGfxAccordionPane : public QGfxView
{
public:
    // (pane, whether it is its accordion's open pane, the pane's user value).
    using LayoutSignal = sigc::signal<void, QGfxAccordionPane*, bool, void*&>;

    // A drag must move further than this in x or y to carry the pane.
    static constexpr float c_dragThreshold = 10.0f;

    QGfxAccordionPane(const QGfxSizeF& i_size, const QAttributes& i_attributes, bool i_placeholder = false);
    ~QGfxAccordionPane() override;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;

    virtual void NotifyLayoutBegin();
    void NotifyLayoutEnd();

    LayoutSignal& SignalLayoutBegin() { return m_layoutBegin; }
    LayoutSignal& SignalLayoutEnd() { return m_layoutEnd; }

    // The owner's own value; the accordion neither sets nor reads it.
    void SetUserValue(void* i_value) { m_userValue = i_value; }
    void* GetUserValue() const { return m_userValue; }

    bool IsPlaceholder() const { return m_placeholder != 0; }
    QGfxPointF GetPressPoint() const { return QGfxPointF(m_pressX, m_pressY); }

private:
    void Notify(LayoutSignal& io_signal);

    LayoutSignal m_layoutBegin;
    LayoutSignal m_layoutEnd;
    void* m_userValue = nullptr;
    float m_pressX = 0.0f;
    float m_pressY = 0.0f;
    uint8_t m_placeholder = 0;
};
