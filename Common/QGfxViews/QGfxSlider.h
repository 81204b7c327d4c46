#pragma once
// A drawn continuous slider: a rounded track in the view's background colour
// scaled by the highlight level, with a translucent white thumb. Vertical
// when taller than wide, else horizontal; value 0 sits at the top or left
// end. Dragging produces values from 0 to 1 relative to where the drag
// began, over a travel of the length less 18, divided by the coarse factor
// or, with the command key held, the fine factor. The new value only goes
// out on the value signal; the view's stored value follows through its
// recorder or its binding.
#include "Common/QGfxViews/QGfxHighlighter.h"

class QGfxSlider : public QGfxHighlighter
{
public:
    static constexpr float c_thumbLength = 12.0f;
    // Space between the track's edge and the thumb.
    static constexpr float c_thumbInset = 2.0f;
    // The part of the length the drag does not cover.
    static constexpr double c_dragMargin = 18.0;
    static constexpr double c_trackRadius = 4.0;
    static constexpr double c_thumbRadius = 3.0;

    explicit QGfxSlider(const QAttributes& i_attributes);
    ~QGfxSlider() override;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;

    // Where the thumb is drawn for the current value, in view coordinates.
    QGfxRectF GetThumbRect();

private:
    float m_pressX = 0.0f;
    float m_pressY = 0.0f;
    float m_valueAtPress = 0.0f;
};
