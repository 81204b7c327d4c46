/*
 * Turns canvas callbacks and the view's own signals into text lines, all through Log, which
 * appends to a vector shared by reference. That vector must outlive the views writing to it. The
 * public flags decide what the view answers, so a test can steer a press or focus while the log
 * keeps the order across views.
 */
#include "Support/ProbeView.h"

#include <cmath>
#include <utility>

ProbeView::ProbeView(std::string i_name, std::vector<std::string>& io_log, bool i_takesPress)
    : QGfxView(QAttributes()), takesPress(i_takesPress), m_name(std::move(i_name)), m_log(io_log)
{
    SignalGesture().connect([this](bool i_begin) { Log(i_begin ? "gesture 1" : "gesture 0"); });
    SignalFocus().connect([this](int64_t, bool i_gained) { Log(i_gained ? "focus 1" : "focus 0"); });
}

ProbeView::~ProbeView()
{
    // Lets a test see the deletion through a flag of its own, without touching the dead view.
    if (deleted != nullptr)
        *deleted = true;
}

void ProbeView::Log(const std::string& i_what, const QGfxCanvasEvent* i_event)
{
    std::string line = m_name + " " + i_what;
    // Positions are rounded to whole numbers, halves away from zero: 4.5 is logged as 5.
    if (i_event != nullptr)
        line += " " + std::to_string(static_cast<int>(std::lround(i_event->x))) + "," +
                std::to_string(static_cast<int>(std::lround(i_event->y)));
    m_log.push_back(line);
}

bool ProbeView::OnMouseDown(const QGfxCanvasEvent& i_event)
{
    Log("down", &i_event);
    // Logged before the callback, so lines it causes come after the press. The callback must leave
    // this view alive, as takesPress is read next.
    if (onDown)
        onDown(*this);
    return takesPress;
}

void ProbeView::OnMouseUp(const QGfxCanvasEvent& i_event)
{
    Log("up", &i_event);
}

void ProbeView::OnMouseDrag(const QGfxCanvasEvent& i_event)
{
    Log("drag", &i_event);
}

void ProbeView::OnMouseEnter(const QGfxCanvasEvent&)
{
    Log("enter");
}

void ProbeView::OnMouseLeave(const QGfxCanvasEvent&)
{
    Log("leave");
}

void ProbeView::OnFocusLost()
{
    Log("focus lost");
}

void ProbeView::OnEvent(QGfxCanvasEvent& io_event)
{
    Log("key " + std::to_string(io_event.charCode));
    // Marks the key as consumed, whatever it was.
    io_event.handled = 1;
}

void ProbeView::OnBroadcast(const QGfxCanvasEvent& i_event)
{
    // Off by default, so broadcasts do not clutter logs that compare other events.
    if (logBroadcasts)
        Log("broadcast", &i_event);
}

bool ProbeView::AcceptsClickAt(const QGfxCanvasEvent&)
{
    return takesFocus;
}

bool ProbeView::Paste(const std::string& i_text)
{
    Log("paste " + i_text);
    return true;
}
