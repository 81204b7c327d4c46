#pragma once
// The test product's slider: a horizontal track filled from the left up to
// the view value (0..1), with a handle at the value. A press or drag moves
// the value to the mouse's horizontal position and emits it.
#include "Common/QGfx/QGfxView.h"

class CTestProductValueView : public QGfxView {
public:
    CTestProductValueView();

    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;
    void SetValue(float i_value) override;

    float GetShownValue() const { return m_shown; }

private:
    void MoveTo(float i_x);

    float m_shown = 0.0f;
};
