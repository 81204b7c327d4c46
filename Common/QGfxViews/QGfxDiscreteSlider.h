#pragma once
// An invisible drag area that turns drags into whole steps: one step per 70
// units vertically or per 100 units horizontally, measured in canvas units
// from the press. The orientation comes from a_orientation (1 vertical,
// 2 horizontal) or, without it, from the view's shape at the first drag,
// and then stays. A new step of 0 or more that differs from the view's step
// goes out on the step signal; the receiver bounds it from above.
#include "Common/QGfxViews/QGfxHighlighter.h"

#include <cstdint>

class QGfxDiscreteSlider : public QGfxHighlighter
{
public:
    static constexpr int32_t e_undecided = 0;
    static constexpr int32_t e_vertical = 1;
    static constexpr int32_t e_horizontal = 2;
    static constexpr int32_t c_verticalStepDistance = 70;
    static constexpr int32_t c_horizontalStepDistance = 100;

    explicit QGfxDiscreteSlider(const QAttributes& i_attributes);
    ~QGfxDiscreteSlider() override;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void ApplyAttributes(const QAttributes& i_attributes) override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void OnMouseDrag(const QGfxCanvasEvent& i_event) override;

    int32_t GetOrientation() const { return m_orientation; }

private:
    float m_pressX = 0.0f;
    float m_pressY = 0.0f;
    int32_t m_stepAtPress = 0;
    int32_t m_orientation = e_undecided;
};
