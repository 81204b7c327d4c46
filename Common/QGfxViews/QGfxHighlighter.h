#pragma once
// The base of the widgets that light up under the mouse. It keeps one
// animated number, the highlight level, which rises to 1.0 when the mouse
// enters or presses the view and falls back to a rest level when the mouse
// leaves, is released or the view loses the focus. It draws nothing itself;
// subclasses read the level's current value while drawing.
#include "Common/QGfx/QGfxAnimatedValue.h"
#include "Common/QGfx/QGfxView.h"

class QGfxHighlighter : public QGfxView
{
public:
    // The level of a view the mouse is not over, unless a_highlightOff says otherwise.
    static constexpr float c_defaultRestLevel = 0.65f;
    static constexpr float c_fullLevel = 1.0f;
    static constexpr float c_enterSeconds = 0.11f;
    static constexpr float c_leaveSeconds = 0.09f;
    static constexpr float c_pressSeconds = 0.05f;

    explicit QGfxHighlighter(const QAttributes& i_attributes);
    ~QGfxHighlighter() override;

    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    void ApplyAttributes(const QAttributes& i_attributes) override;
    void OnMouseEnter(const QGfxCanvasEvent& i_event) override;
    void OnMouseLeave(const QGfxCanvasEvent& i_event) override;
    bool AcceptsClickAt(const QGfxCanvasEvent& i_event) override;
    void OnFocusLost() override;

    // The level: current value (0) as drawn, or target value (1).
    float GetLevel(int i_which) const { return m_level.Get(i_which); }
    float GetRestLevel() const { return m_restLevel; }

protected:
    // Starts a linear animation of the level toward i_level.
    void AnimateLevel(float i_level, float i_seconds);

    QGfxAnimatedValue<float> m_level;
    float m_restLevel = c_defaultRestLevel;
};
