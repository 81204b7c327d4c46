#pragma once
// A filmstrip button: the frame shows its step, with the pressed look while
// the mouse is held inside (the frame after each state's when the image has
// paired pressed frames, the other frame of a two-frame image). A release
// inside reports a click with the view's id. With a_orientation set (1
// vertical, any other value horizontal) an image of three or more frames can
// instead be dragged through its states, one per 15 pixels.
#include "Common/QGfx/QGfxButtonSignals.h"
#include "Common/QGfxViews/QGfxZControl.h"

#include <cstdint>

class QGfxZButton : public QGfxZControl, public QGfxButtonSignals
{
public:
    // Pixels of drag per step.
    static constexpr int32_t c_dragPixelsPerStep = 15;

    QGfxZButton(const char* i_imageName, const QAttributes& i_attributes);
    ~QGfxZButton() override;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    void ApplyAttributes(const QAttributes& i_attributes) override;
    void DrawOver(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;
    // Float values are not a button's: they are ignored and redraw nothing.
    void SetValue(float i_value) override;
    void SetStep(int32_t i_step) override;

    // Presses outside a non-empty rectangle (view coordinates) are refused.
    void SetClickRect(const QGfxRectF& i_rect);

    int32_t GetStateFrame() const { return m_stateFrame; }
    int32_t GetOrientation() const { return m_orientation; }

private:
    bool InDragMode() const;

    int32_t m_stateFrame = 0;
    QGfxRectF m_clickRect;
    int32_t m_orientation = -1;
    float m_pressX = 0.0f;
    float m_pressY = 0.0f;
    int32_t m_stepAtPress = 0;
    uint8_t m_dragged = 0;
};
