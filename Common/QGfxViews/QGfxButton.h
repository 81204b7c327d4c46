#pragma once
// A push button: a centred, non-editable label that reports a click when a
// press is released over it. While the mouse is held the button lights up
// in its click colour, and goes dark while the pointer is outside it; a
// release outside gives no click.
#include "Common/QGfx/QGfxButtonSignals.h"
#include "Common/QGfx/QGfxColor.h"
#include "Common/QGfxViews/Text/QGfxText.h"

#include <cstdint>

class QGfxButton : public QGfxText, public QGfxButtonSignals
{
public:
    explicit QGfxButton(const QAttributes& i_attributes);
    ~QGfxButton() override;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;
    void ApplyAttributes(const QAttributes& i_attributes) override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;

    // Reports the click with the view's id.
    virtual void Click();

    bool IsPressed() const { return m_pressed != 0; }
    bool IsClickHighlightDisabled() const { return m_clickHighlightDisabled != 0; }
    const QGfxColor& GetClickColor() const { return m_clickColor; }

protected:
    // The caller's set with the button's defaults under it.
    static QAttributes WithDefaults(const QAttributes& i_attributes);

private:
    uint8_t m_pressed = 0;
    uint8_t m_clickHighlightDisabled = 0;
    QGfxColor m_clickColor;
};
