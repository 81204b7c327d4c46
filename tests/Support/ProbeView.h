#pragma once
// A view that writes every call the canvas makes on it, and its signals, to
// a shared log ("A down 5,5", "A gesture 1", ...), so a test can compare the
// order of events across views.
#include "Common/QGfx/QGfxView.h"

#include <functional>
#include <string>
#include <vector>

class ProbeView : public QGfxView
{
public:
    ProbeView(std::string i_name, std::vector<std::string>& io_log, bool i_takesPress = true);
    ~ProbeView() override;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;
    void OnMouseEnter(const QGfxCanvasEvent& i_event) override;
    void OnMouseLeave(const QGfxCanvasEvent& i_event) override;
    void OnFocusLost() override;
    void OnEvent(QGfxCanvasEvent& io_event) override;
    void OnBroadcast(const QGfxCanvasEvent& i_event) override;
    bool AcceptsClickAt(const QGfxCanvasEvent& i_event) override;
    bool Paste(const std::string& i_text) override;

    bool takesPress;
    bool takesFocus = false;
    bool logBroadcasts = false;
    // Set to a flag the destructor raises.
    bool* deleted = nullptr;
    // Run inside OnMouseDown, before it answers.
    std::function<void(ProbeView&)> onDown;

private:
    void Log(const std::string& i_what, const QGfxCanvasEvent* i_event = nullptr);

    std::string m_name;
    std::vector<std::string>& m_log;
};
