#pragma once
// Everything that receives canvas events: the canvas, every view and the
// canvas's listener.
#include "Common/QGfx/QGfxCanvasEvent.h"

class IQGfxCanvasEventHandler
{
public:
    virtual ~IQGfxCanvasEventHandler() = default;

    // A key event; a receiver that does not take it clears io_event.handled.
    virtual void OnEvent(QGfxCanvasEvent& io_event) = 0;
    // Answers whether the press was taken.
    virtual bool OnMouseDown(const QGfxCanvasEvent& i_event) = 0;
    virtual void OnMouseMove(const QGfxCanvasEvent& i_event) = 0;
    virtual void OnMouseUp(const QGfxCanvasEvent& i_event) = 0;
};
