#pragma once
// The library's editor view: what the host's editor window talks to. It
// keeps its rectangle, the window's port and the instance handle the host
// knows the editor by; it answers the host's focus, rectangle, key, mouse,
// idle and draw calls (each does nothing here) and asks the host to redraw
// areas of the window.
#include <cstdint>

#include "HostABI/EditorWindowServices.h"
#include "Platform/GWorld.h"

class CPlugInView {
public:
    CPlugInView() = default;
    CPlugInView(const CPlugInView&) = delete;
    CPlugInView& operator=(const CPlugInView&) = delete;
    virtual ~CPlugInView() = default;

    // The window's focus went elsewhere.
    virtual void LoseFocus() {}
    // The rectangle the editor wants; the host sizes its window to it.
    virtual zovud::QDRect GetRect() { return m_rect; }
    // A key; *o_handled tells the host whether the editor used it.
    virtual int32_t KeyDown(const ZvEventRecord& i_event, bool* o_handled);
    // A click; returns once the button is released.
    virtual int32_t MouseDown(const ZvEventRecord& i_event);
    virtual void Idle(const ZvEventRecord& i_event);
    // Draws the area into the window's port.
    virtual void Draw(const zovud::QDRect& i_area);

    // Asks the host to redraw an area of the window (nothing when the host
    // offers no invalidation service).
    void Invalidate(const zovud::QDRect& i_area);
    // The whole rectangle.
    void InvalidateAll() { Invalidate(m_rect); }

    const zovud::QDRect& GetViewRect() const { return m_rect; }
    void SetViewRect(const zovud::QDRect& i_rect) { m_rect = i_rect; }
    ZvWindowPort* GetPort() const { return m_port; }
    virtual void SetPort(ZvWindowPort* i_port) { m_port = i_port; }
    // The handle the host knows the instance by, carried in invalidations.
    void SetHostHandle(const void* i_handle) { m_hostHandle = i_handle; }
    const void* GetHostHandle() const { return m_hostHandle; }

private:
    zovud::QDRect m_rect;
    ZvWindowPort* m_port = nullptr;
    const void* m_hostHandle = nullptr;
};
