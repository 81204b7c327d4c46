#pragma once
// One button of a group that each stand for one step of a discrete control
// (a_radioIndex). A release over it asks for its step; it does not select
// itself: the control's new step comes back to every button of the group,
// and each fades to its active colour when the step is its own and to its
// inactive colour (a_inactiveBackgroundColor, else its background colour)
// otherwise. A button that is not selected shows its label dimmed.
#include "Common/QGfx/QGfxColor.h"
#include "Common/QGfxViews/Text/QGfxText.h"

#include <cstdint>

class QGfxRadioButton : public QGfxText
{
public:
    // Seconds a button takes to fade to its new colour.
    static constexpr float c_fadeSeconds = 0.2f;
    // The rest level of its highlight, whatever the caller's set says.
    static constexpr double c_restLevel = 0.95;

    QGfxRadioButton(const char* i_label, const QAttributes& i_attributes);
    ~QGfxRadioButton() override;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    void ApplyAttributes(const QAttributes& i_attributes) override;
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
    void SetStep(int32_t i_step) override;
    QGfxColor GetTextColor() override;

    int32_t GetRadioIndex() const { return m_radioIndex; }
    bool IsSelected() { return GetStep() == m_radioIndex; }
    const QGfxColor& GetActiveColor() const { return m_activeColor; }
    const QGfxColor& GetInactiveColor() const { return m_inactiveColor; }

private:
    QGfxColor m_activeColor;
    QGfxColor m_inactiveColor;
    int32_t m_radioIndex = 0;
};
