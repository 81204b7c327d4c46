#pragma once
// An instance's editor opened in an offscreen window of the simulated host.
// The window owns the port the bundle draws into and is the host's event
// source while it is open: mouse gestures are scripted on a virtual clock
// (a drag moves the mouse one step on every still-down query), idle ticks
// run the editor and the instance, the areas the editor invalidates are
// drawn again after each gesture and tick, and the window can be read pixel
// by pixel or written as a PNG.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HostABI/EditorWindowServices.h"

namespace hostsim {

class Host;
class Instance;
class SafeFile;
class TokenServer;

// Whether the instance opens an editor (it is closed again at once).
bool OpensAnEditor(Instance& io_instance);

class EditorWindow {
public:
    struct Area {
        int16_t top = 0, left = 0, bottom = 0, right = 0;
    };

    static constexpr uint32_t c_doubleClickTicks = 30;
    // Two seconds of the host's ticks (sixtieths of a second).
    static constexpr int32_t c_settleTicks = 120;

    // Opens the editor and draws it whole; throws HostError when the bundle
    // fails to open it. With a token server the idle ticks are the
    // workstation's (pending user edits are set, then the instance idles).
    EditorWindow(Host& io_host, Instance& io_instance, TokenServer* io_tokens = nullptr);
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    int32_t Width() const { return m_port.width; }
    int32_t Height() const { return m_port.height; }
    // The editor's rectangle as the bundle answered it at opening. The
    // window follows the editor's later sizes when the editor asks it to
    // (its window-resize token, with a token server): Width() and Height()
    // are the window's size now.
    const Area& Rect() const { return m_rect; }
    // The editor's rectangle as the bundle answers it now (the host asks
    // again when the editor posts its window-resize token).
    Area CurrentRect() const;
    uint32_t Tick() const { return m_tick; }

    // The pointer arrives at a point without a press: the host delivers a
    // move as it does, as the next idle tick's null event with the pointer
    // there (one tick of editor and instance idle).
    void Hover(int32_t i_x, int32_t i_y);
    // A press and release at one point.
    void Click(int32_t i_x, int32_t i_y, uint16_t i_modifiers = 0);
    // A press at the first point, i_steps moves to the second, the release.
    // The moves and the release may lie outside the window, as a pointer
    // pulled past its edge with the button down: the host keeps answering
    // the mouse position in the editor's coordinates.
    void Drag(int32_t i_x1, int32_t i_y1, int32_t i_x2, int32_t i_y2, int32_t i_steps = 8,
              uint16_t i_modifiers = 0);
    // A press at a point held for i_steps still-down queries, then the
    // release. Before each query answers "still down", i_meanwhile runs with
    // the step's number (1..i_steps): what the workstation does while the
    // user holds the mouse (its automation pass, audio blocks).
    void Hold(int32_t i_x, int32_t i_y, int32_t i_steps, std::function<void(int32_t)> i_meanwhile);
    // A drag as above with i_meanwhile before each move, as for Hold.
    void DragWith(int32_t i_x1, int32_t i_y1, int32_t i_x2, int32_t i_y2, int32_t i_steps,
                  std::function<void(int32_t)> i_meanwhile);
    // A key; answers whether the editor used it.
    bool Key(char i_character, uint16_t i_modifiers = 0);
    // Editor and instance idle ticks, each followed by a redraw.
    void Idle(int32_t i_ticks = 1);
    // The editor's own idle ticks (the instance does not idle meanwhile)
    // until one draws nothing, its animations having run their course; at
    // most i_limit. Answers whether it came to rest.
    bool Settle(int32_t i_limit = c_settleTicks);
    // The window stays open but is never drawn again: what the editor
    // invalidates from now on is neither kept nor drawn (an offscreen editor
    // open only for what it makes the instance do, over a long render).
    void StopDrawing() { m_unwatched = true; }
    // Draws what the editor invalidated since the last redraw, or all.
    void Redraw();
    void DrawAll();
    // The host number of the control under a point.
    int32_t ControlAtPoint(int32_t i_x, int32_t i_y);

    // 0xRRGGBB of a window pixel.
    uint32_t Pixel(int32_t i_x, int32_t i_y) const;
    void WritePng(const std::string& i_path) const;
    // The same into an open file, which the caller closes and puts in place.
    void WritePng(SafeFile& io_file) const;
    // Every area the editor invalidated, in order.
    const std::vector<Area>& Invalidations() const { return m_invalidations; }

    // Event-source answers (the host's services call these).
    uint32_t ServiceTick() const { return m_tick; }
    bool ServiceStillDown();
    void ServiceMouse(int16_t* o_h, int16_t* o_v) const;
    void ServiceInvalidate(const Area& i_area);
    const void* ProcessHandle() const;

private:
    ZvEventRecord EventAt(uint16_t i_what, int32_t i_x, int32_t i_y, uint16_t i_modifiers) const;
    void Check(int32_t i_status, const char* i_what) const;
    // Sizes the port (and the pixels) to the editor's rectangle.
    void FitPort(const Area& i_rect);
    // After an event: a requested resize takes the editor's new rectangle.
    void FollowResize();

    Host& m_host;
    Instance& m_instance;
    TokenServer* m_tokens;
    Area m_rect;
    ZvWindowPort m_port{};
    std::vector<uint8_t> m_pixels;
    uint32_t m_tick = 1000;
    int16_t m_mouseH = 0;
    int16_t m_mouseV = 0;
    std::vector<std::pair<int16_t, int16_t>> m_script;
    size_t m_scriptAt = 0;
    bool m_buttonDown = false;
    std::function<void(int32_t)> m_meanwhile;
    std::vector<Area> m_pending;
    std::vector<Area> m_invalidations;
    bool m_unwatched = false;
};

} // namespace hostsim
