#pragma once
// A canvas the size of the drum tool's Samples page for tests of its views:
// initialised, root covering it, animations on a clock the test steps, and
// mouse helpers in device coordinates.
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Support/RecordingCanvasHost.h"

#include <cstdint>

class KbxPageCanvas
{
public:
    explicit KbxPageCanvas(QGfxCanvas& io_canvas, int32_t i_width = 1007, int32_t i_height = 398)
        : m_canvas(io_canvas)
    {
        m_canvas.GetAnimationManager().SetClock([this]() { return now; });
        m_canvas.Init(i_width, i_height, false);
        const QGfxRectF whole(0.0f, 0.0f, float(i_width), float(i_height));
        m_canvas.GetRoot()->SetFrame(whole, 1, true);
        m_canvas.GetRoot()->SetFrame(whole, 0, true);
        m_canvas.SetSize(i_width, i_height);
        m_canvas.SetHost(&host);
        Idle(-1, -1);
    }

    static QGfxCanvasEvent At(float i_x, float i_y, int32_t i_type, int32_t i_modifiers = 0)
    {
        QGfxCanvasEvent event;
        event.type = i_type;
        event.x = i_x;
        event.y = i_y;
        event.modifiers = i_modifiers;
        return event;
    }
    void Idle(float i_x, float i_y, uint64_t i_stepMs = 10)
    {
        now += i_stepMs;
        m_canvas.Idle(At(i_x, i_y, 0));
    }
    // Lets every running animation finish.
    void Settle()
    {
        for (int i = 0; i < 60; ++i)
            Idle(-1, -1, 20);
    }
    void Down(float i_x, float i_y, int32_t i_modifiers = 0)
    {
        m_canvas.OnMouseDown(At(i_x, i_y, QGfxCanvasEvent::e_mouseDown, i_modifiers));
    }
    void Move(float i_x, float i_y, int32_t i_modifiers = 0)
    {
        m_canvas.OnMouseMove(At(i_x, i_y, QGfxCanvasEvent::e_mouseMove, i_modifiers));
    }
    void Up(float i_x, float i_y, int32_t i_modifiers = 0)
    {
        m_canvas.OnMouseUp(At(i_x, i_y, QGfxCanvasEvent::e_mouseUp, i_modifiers));
    }

    uint64_t now = 1;
    RecordingCanvasHost host;

private:
    QGfxCanvas& m_canvas;
};
