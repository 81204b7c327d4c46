#pragma once
// A canvas ready for events and painting: initialised and sized, its root
// covering the canvas, a recording host attached, animations on a clock the
// test steps by hand, and the fit animation of the first size already run.
#include "Common/QGfx/QGfxCanvas.h"
#include "Common/QGfx/QGfxRootView.h"
#include "Support/RecordingCanvasHost.h"

#include <gtest/gtest.h>

#include <cstdint>

class CanvasFixture : public ::testing::Test
{
protected:
    static constexpr int32_t c_width = 200;
    static constexpr int32_t c_height = 100;

    CanvasFixture()
    {
        canvas.GetAnimationManager().SetClock([this]() { return now; });
        canvas.Init(c_width, c_height, false);
        QGfxRootView* root = canvas.GetRoot();
        const QGfxRectF whole(0.0f, 0.0f, static_cast<float>(c_width), static_cast<float>(c_height));
        root->SetFrame(whole, 1, true);
        root->SetFrame(whole, 0, true);
        canvas.SetSize(c_width, c_height);
        canvas.SetHost(&host);
        IdleAt(-1.0f, -1.0f);
        host.Take();
    }

    static QGfxCanvasEvent At(float i_x, float i_y, int32_t i_type = 0)
    {
        QGfxCanvasEvent event;
        event.type = i_type;
        event.x = i_x;
        event.y = i_y;
        return event;
    }

    // One idle pass with the mouse at a device position; the clock moves on
    // by i_stepMs first.
    void IdleAt(float i_x, float i_y, uint64_t i_stepMs = 10)
    {
        now += i_stepMs;
        canvas.Idle(At(i_x, i_y));
    }
    bool Down(float i_x, float i_y) { return canvas.OnMouseDown(At(i_x, i_y, QGfxCanvasEvent::e_mouseDown)); }
    void Move(float i_x, float i_y) { canvas.OnMouseMove(At(i_x, i_y, QGfxCanvasEvent::e_mouseMove)); }
    void Up(float i_x, float i_y) { canvas.OnMouseUp(At(i_x, i_y, QGfxCanvasEvent::e_mouseUp)); }

    // The pixel word at a device position of the canvas surface.
    uint32_t PixelAt(int i_x, int i_y);

    uint64_t now = 1;
    QGfxCanvas canvas;
    RecordingCanvasHost host;
};
