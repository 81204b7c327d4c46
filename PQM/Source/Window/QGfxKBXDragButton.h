#pragma once
// A push button that also reports its press and its release, each with the
// button's id and the mouse event, so its owner can start a file drag from
// the press and tell a plain click at the release.
#include "Common/QGfx/QGfxCanvasEvent.h"
#include "Common/QGfxViews/QGfxButton.h"

#include <sigc++/sigc++.h>

#include <cstdint>

class QGfxKBXDragButton : public QGfxButton
{
public:
    using MouseSignal = sigc::signal<void, int32_t, const QGfxCanvasEvent&>;

    explicit QGfxKBXDragButton(const QAttributes& i_attributes);
    ~QGfxKBXDragButton() override;

    // The button's own press feedback, then the press report; always handled.
    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    // The button's release (a click when the mouse is inside), then the
    // release report.
    void OnMouseUp(const QGfxCanvasEvent& i_event) override;

    MouseSignal& SignalPress() { return m_press; }
    MouseSignal& SignalRelease() { return m_release; }

private:
    MouseSignal m_press;
    MouseSignal m_release;
};
