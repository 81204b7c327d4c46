/*
 * Drives a bundle's editor without a real window: it lends the editor a pixel buffer as its port,
 * sends it events and lets it draw there. While an entry runs, the editor calls back through the
 * host's services for time, mouse and button, and these lead to the latest window opened on that
 * host. Time is a counter moved on by the window's own actions, so a run does not depend on the
 * clock. Areas the editor invalidates are queued and drawn after the event returns.
 */
#include "HostSim/EditorWindow.h"

#include <algorithm>
#include <map>

#include "HostABI/EditorEntries.h"
#include "HostSim/Host.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/LoadedBundle.h"
#include "HostSim/PngFile.h"
#include "HostSim/SafeFile.h"
#include "HostSim/TokenServer.h"

namespace hostsim {

namespace {

// The open windows of each host (by the service table the bundle passes back
// as the host context); the latest opened is the host's event source.
std::map<const void*, std::vector<EditorWindow*>>& Windows()
{
    static std::map<const void*, std::vector<EditorWindow*>> windows;
    return windows;
}

EditorWindow* EventSource(void* i_host)
{
    auto found = Windows().find(i_host);
    // Once the latest window is removed, the one opened before it becomes the source again. An
    // empty list is left in the map, hence the second test.
    return found == Windows().end() || found->second.empty() ? nullptr : found->second.back();
}

uint32_t TickCountService(void* i_host)
{
    EditorWindow* window = EventSource(i_host);
    return window ? window->ServiceTick() : 0;
}

uint32_t DoubleClickTimeService(void*)
{
    return EditorWindow::c_doubleClickTicks;
}

int32_t StillDownService(void* i_host)
{
    EditorWindow* window = EventSource(i_host);
    return window && window->ServiceStillDown() ? 1 : 0;
}

void GetMouseService(void* i_host, int16_t* o_h, int16_t* o_v)
{
    if (EditorWindow* window = EventSource(i_host))
        window->ServiceMouse(o_h, o_v);
}

void InvalidateService(void* i_host, const void* i_process, int16_t i_top, int16_t i_left, int16_t i_bottom,
                       int16_t i_right)
{
    auto found = Windows().find(i_host);
    if (found == Windows().end())
        return;
    // Unlike time and mouse, an invalidation names its instance, so it goes to the windows of that
    // instance and not simply to the latest one.
    for (EditorWindow* window : found->second) {
        if (window->ProcessHandle() == i_process)
            window->ServiceInvalidate(EditorWindow::Area{i_top, i_left, i_bottom, i_right});
    }
}

} // namespace

// Finds out by trying: the editor is really opened and then closed again. A missing entry and a
// failed open both answer false.
bool OpensAnEditor(Instance& io_instance)
{
    const auto& bundle = io_instance.Bundle();
    const auto open = bundle.Find<ZvOpenEditorFn>(ZV_ENTRY_OPEN_EDITOR);
    const auto close = bundle.Find<ZvCloseEditorFn>(ZV_ENTRY_CLOSE_EDITOR);
    int16_t rect[4] = {};
    if (!open || open(io_instance.Handle(), rect) != 0)
        return false;
    if (close)
        close(io_instance.Handle());
    return true;
}

EditorWindow::EditorWindow(Host& io_host, Instance& io_instance, TokenServer* io_tokens)
    : m_host(io_host), m_instance(io_instance), m_tokens(io_tokens)
{
    ServiceTable& services = m_host.Services();
    services.AddFunction(ZV_SERVICE_EDITOR_TICK_COUNT, &TickCountService);
    services.AddFunction(ZV_SERVICE_EDITOR_DOUBLE_CLICK_TIME, &DoubleClickTimeService);
    services.AddFunction(ZV_SERVICE_EDITOR_STILL_DOWN, &StillDownService);
    services.AddFunction(ZV_SERVICE_EDITOR_GET_MOUSE, &GetMouseService);
    services.AddFunction(ZV_SERVICE_EDITOR_INVALIDATE, &InvalidateService);
    // Listed before the editor opens, so that services called during the opening already find this
    // window.
    Windows()[&services].push_back(this);
    try {
        int16_t rect[4] = {};
        Check(m_instance.Bundle().Require<ZvOpenEditorFn>(ZV_ENTRY_OPEN_EDITOR)(m_instance.Handle(), rect),
              "open the editor");
        m_rect = Area{rect[0], rect[1], rect[2], rect[3]};
        FitPort(m_rect);
        // The editor gets the address of the member, so this object must stay where it is while
        // the editor is open. FitPort comes first, so that the port has pixels by then.
        Check(m_instance.Bundle().Require<ZvSetEditorPortFn>(ZV_ENTRY_SET_EDITOR_PORT)(m_instance.Handle(), &m_port),
              "attach the window");
        DrawAll();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the window has to be taken off the
        // list here or a dead pointer would remain.
        auto& list = Windows()[&services];
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        throw;
    }
}

EditorWindow::~EditorWindow()
{
    // Closed while still listed, so services called during the closing find this window. The
    // status is dropped, as a destructor has nowhere to report it.
    if (auto close = m_instance.Bundle().Find<ZvCloseEditorFn>(ZV_ENTRY_CLOSE_EDITOR))
        close(m_instance.Handle());
    auto& list = Windows()[&m_host.Services()];
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void EditorWindow::FitPort(const Area& i_rect)
{
    // Widened before subtracting, since the difference of two 16-bit edges may not fit 16 bits. A
    // rectangle 300 wide and 200 high gives rows of 1200 bytes and 240000 bytes in all.
    const int32_t width = std::max(0, int32_t(i_rect.right) - i_rect.left);
    const int32_t height = std::max(0, int32_t(i_rect.bottom) - i_rect.top);
    if (width == 0 || height == 0)
        throw HostError("the editor has an empty rectangle");
    // The port stays the one the editor holds, as a window's port does
    // when the window is resized; only its pixels and bounds change.
    m_pixels.assign(size_t(width) * size_t(height) * 4, 0);
    // Set again each time, because assign may have moved the buffer. The old picture is gone, so
    // callers follow with DrawAll.
    m_port.pixels = m_pixels.data();
    m_port.rowBytes = width * 4;
    m_port.width = width;
    m_port.height = height;
}

void EditorWindow::FollowResize()
{
    // Size changes are learned from the token server; a window without one keeps its first size.
    if (!m_tokens || !m_tokens->TakeWindowResize(m_instance.Handle()))
        return;
    const Area rect = CurrentRect();
    // A resize to the present size needs no new buffer, and the picture is kept.
    if (rect.right - rect.left == m_port.width && rect.bottom - rect.top == m_port.height)
        return;
    FitPort(rect);
    DrawAll();
}

const void* EditorWindow::ProcessHandle() const
{
    return m_instance.Handle();
}

void EditorWindow::Check(int32_t i_status, const char* i_what) const
{
    if (i_status != 0)
        throw HostError(std::string("the editor failed to ") + i_what + " (" + std::to_string(i_status) + ")",
                        i_status);
}

ZvEventRecord EditorWindow::EventAt(uint16_t i_what, int32_t i_x, int32_t i_y, uint16_t i_modifiers) const
{
    ZvEventRecord event{};
    event.what = i_what;
    event.when = m_tick;
    event.h = int16_t(i_x);
    event.v = int16_t(i_y);
    event.modifiers = i_modifiers;
    return event;
}

// Moves the mouse without a button; the editor learns of it in the idle event that follows.
void EditorWindow::Hover(int32_t i_x, int32_t i_y)
{
    m_mouseH = int16_t(i_x);
    m_mouseV = int16_t(i_y);
    Idle(1);
}

void EditorWindow::Click(int32_t i_x, int32_t i_y, uint16_t i_modifiers)
{
    // With zero steps the script is empty, so the first question whether the button is down is
    // answered no.
    Drag(i_x, i_y, i_x, i_y, 0, i_modifiers);
}

// Prepares the whole path first, then sends one mouse-down event. The editor is expected to track
// the mouse inside that call by asking ServiceStillDown, and each question moves the mouse one
// point along the path.
void EditorWindow::Drag(int32_t i_x1, int32_t i_y1, int32_t i_x2, int32_t i_y2, int32_t i_steps,
                        uint16_t i_modifiers)
{
    m_script.clear();
    m_scriptAt = 0;
    for (int32_t step = 1; step <= i_steps; ++step) {
        // Whole-number steps that end exactly on the target: from 10 to 20 in 4 steps gives 12,
        // 15, 17, 20. The start is not in the script, as it is the place of the click.
        m_script.emplace_back(int16_t(i_x1 + (i_x2 - i_x1) * step / i_steps),
                              int16_t(i_y1 + (i_y2 - i_y1) * step / i_steps));
    }
    m_mouseH = int16_t(i_x1);
    m_mouseV = int16_t(i_y1);
    m_buttonDown = true;
    const ZvEventRecord event = EventAt(ZV_EVENT_MOUSE_DOWN, i_x1, i_y1, i_modifiers);
    const int32_t status =
        m_instance.Bundle().Require<ZvEditorMouseDownFn>(ZV_ENTRY_EDITOR_MOUSE_DOWN)(m_instance.Handle(), &event);
    // The editor may return without following the path to its end, so the button is released here
    // too.
    m_buttonDown = false;
    m_script.clear();
    ++m_tick;
    Check(status, "take a click");
    FollowResize();
    Redraw();
}

void EditorWindow::Hold(int32_t i_x, int32_t i_y, int32_t i_steps, std::function<void(int32_t)> i_meanwhile)
{
    DragWith(i_x, i_y, i_x, i_y, i_steps, std::move(i_meanwhile));
}

// The callback gets the number of the point just reached, from 1 to i_steps. It is cleared on both
// ways out, so a later plain Drag does not call it.
void EditorWindow::DragWith(int32_t i_x1, int32_t i_y1, int32_t i_x2, int32_t i_y2, int32_t i_steps,
                            std::function<void(int32_t)> i_meanwhile)
{
    m_meanwhile = std::move(i_meanwhile);
    try {
        Drag(i_x1, i_y1, i_x2, i_y2, i_steps);
    } catch (...) {
        m_meanwhile = nullptr;
        throw;
    }
    m_meanwhile = nullptr;
}

EditorWindow::Area EditorWindow::CurrentRect() const
{
    int16_t rect[4] = {};
    Check(m_instance.Bundle().Require<ZvGetEditorRectFn>(ZV_ENTRY_GET_EDITOR_RECT)(m_instance.Handle(), rect),
          "answer the editor's rectangle");
    return Area{rect[0], rect[1], rect[2], rect[3]};
}

// Each question while the button is down costs one tick, which keeps time moving inside the
// editor's tracking loop. After the last point the button goes up, so a drag of 3 steps answers
// yes three times and then no.
bool EditorWindow::ServiceStillDown()
{
    if (!m_buttonDown)
        return false;
    ++m_tick;
    if (m_scriptAt >= m_script.size()) {
        m_buttonDown = false;
        return false;
    }
    m_mouseH = m_script[m_scriptAt].first;
    m_mouseV = m_script[m_scriptAt].second;
    ++m_scriptAt;
    // Runs after the mouse has moved, so the callback sees the new position.
    if (m_meanwhile)
        m_meanwhile(int32_t(m_scriptAt));
    return true;
}

void EditorWindow::ServiceMouse(int16_t* o_h, int16_t* o_v) const
{
    if (o_h)
        *o_h = m_mouseH;
    if (o_v)
        *o_v = m_mouseV;
}

void EditorWindow::ServiceInvalidate(const Area& i_area)
{
    if (m_unwatched)
        return;
    // Two lists: m_pending is emptied by drawing, while m_invalidations keeps the area so that
    // Settle can see whether more came in.
    m_pending.push_back(i_area);
    m_invalidations.push_back(i_area);
}

bool EditorWindow::Key(char i_character, uint16_t i_modifiers)
{
    ZvEventRecord event = EventAt(ZV_EVENT_KEY_DOWN, m_mouseH, m_mouseV, i_modifiers);
    // Through uint8_t, so a character above 127 is not sign-extended where char is signed: -23
    // becomes 233.
    event.message = uint8_t(i_character);
    int32_t handled = 0;
    const int32_t status = m_instance.Bundle().Require<ZvEditorKeyDownFn>(ZV_ENTRY_EDITOR_KEY_DOWN)(
        m_instance.Handle(), &event, &handled);
    ++m_tick;
    Check(status, "take a key");
    FollowResize();
    Redraw();
    return handled != 0;
}

// One pass idles the editor, then the instance, and only then moves the clock and draws, so both
// see the same tick and the drawing shows what either changed.
void EditorWindow::Idle(int32_t i_ticks)
{
    auto idle = m_instance.Bundle().Require<ZvEditorIdleFn>(ZV_ENTRY_EDITOR_IDLE);
    for (int32_t i = 0; i < i_ticks; ++i) {
        const ZvEventRecord event = EventAt(ZV_EVENT_NULL, m_mouseH, m_mouseV, 0);
        Check(idle(m_instance.Handle(), &event), "idle");
        if (m_tokens)
            Check(m_tokens->Idle(m_instance, m_tick), "idle");
        else
            m_host.Idle(m_instance);
        ++m_tick;
        FollowResize();
        Redraw();
    }
}

// True after the first pass that adds no invalidation, counting those made while drawing. False if
// the limit runs out first, as with an editor that animates without end.
bool EditorWindow::Settle(int32_t i_limit)
{
    // Only the editor idles: the instance's idle would take new meter
    // readings (and the workstation's pending edits), which are not the
    // editor's to settle.
    auto idle = m_instance.Bundle().Require<ZvEditorIdleFn>(ZV_ENTRY_EDITOR_IDLE);
    for (int32_t i = 0; i < i_limit; ++i) {
        const size_t before = m_invalidations.size();
        const ZvEventRecord event = EventAt(ZV_EVENT_NULL, m_mouseH, m_mouseV, 0);
        Check(idle(m_instance.Handle(), &event), "idle");
        ++m_tick;
        FollowResize();
        Redraw();
        if (m_invalidations.size() == before)
            return true;
    }
    return false;
}

void EditorWindow::Redraw()
{
    std::vector<Area> pending;
    // Taken out before drawing: areas invalidated by the drawing itself go into the fresh list and
    // wait for the next Redraw, instead of growing the list being walked.
    pending.swap(m_pending);
    auto draw = m_instance.Bundle().Require<ZvDrawEditorFn>(ZV_ENTRY_DRAW_EDITOR);
    for (const Area& area : pending)
        Check(draw(m_instance.Handle(), area.top, area.left, area.bottom, area.right), "draw");
}

void EditorWindow::DrawAll()
{
    // The full drawing covers whatever was waiting. Cleared beforehand, so that areas invalidated
    // during the drawing are kept.
    m_pending.clear();
    Check(m_instance.Bundle().Require<ZvDrawEditorFn>(ZV_ENTRY_DRAW_EDITOR)(
              m_instance.Handle(), 0, 0, int16_t(m_port.height), int16_t(m_port.width)),
          "draw");
}

int32_t EditorWindow::ControlAtPoint(int32_t i_x, int32_t i_y)
{
    // Packs x into the high half and y into the low half: (3, 5) becomes 0x00030005. The uint16_t
    // casts keep a negative y from spilling into x.
    const int32_t point = int32_t((uint32_t(uint16_t(i_x)) << 16) | uint16_t(i_y));
    int32_t number = 0;
    Check(m_instance.Bundle().Require<ZvEditorControlAtPointFn>(ZV_ENTRY_EDITOR_CONTROL_AT_POINT)(
              m_instance.Handle(), point, &number),
          "find a control");
    return number;
}

uint32_t EditorWindow::Pixel(int32_t i_x, int32_t i_y) const
{
    if (i_x < 0 || i_y < 0 || i_x >= m_port.width || i_y >= m_port.height)
        throw HostError("pixel outside the window");
    // Four bytes a pixel, of which the first is skipped: bytes 0, 0x12, 0x34, 0x56 read as
    // 0x123456.
    const uint8_t* at = m_pixels.data() + size_t(i_y) * size_t(m_port.rowBytes) + size_t(i_x) * 4;
    return (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

void EditorWindow::WritePng(const std::string& i_path) const
{
    SafeFile file(i_path);
    WritePng(file);
    // Reached only if the writing did not throw.
    file.Commit();
}

void EditorWindow::WritePng(SafeFile& io_file) const
{
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(m_port.width) * size_t(m_port.height) * 3);
    for (int32_t y = 0; y < m_port.height; ++y) {
        for (int32_t x = 0; x < m_port.width; ++x) {
            const uint8_t* at = m_pixels.data() + size_t(y) * size_t(m_port.rowBytes) + size_t(x) * 4;
            rgb.insert(rgb.end(), {at[1], at[2], at[3]});
        }
    }
    WriteRgbPng(io_file, m_port.width, m_port.height, rgb);
}

} // namespace hostsim
