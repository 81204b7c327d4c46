#pragma once
// The highlight behaviour the text engine stands on: one animated level that
// rises to 1.0 when the mouse enters or presses the view and falls back to a
// rest level (a_highlightOff, 0.65 without it) on leave, release and focus
// loss. The engine tints its background with the current level.
//
// This is the least part of the shared widget highlighter that the text
// engine needs, kept in its own file so the engine can build before the
// shared one exists; once that lands the engine derives from it instead and
// this file goes.
#include "Common/QGfx/QAttributes.h"
#include "Common/QGfx/QGfxAnimatedValue.h"
#include "Common/QGfx/QGfxView.h"

class QGfxTextHighlight : public QGfxView
{
public:
    static constexpr float c_defaultRestLevel = 0.65f;

    explicit QGfxTextHighlight(const QAttributes& i_attributes);
    ~QGfxTextHighlight() override;

    void OnMouseUp(const QGfxCanvasEvent& i_event) override;
    void ApplyAttributes(const QAttributes& i_attributes) override;
    void OnMouseEnter(const QGfxCanvasEvent& i_event) override;
    void OnMouseLeave(const QGfxCanvasEvent& i_event) override;
    bool AcceptsClickAt(const QGfxCanvasEvent& i_event) override;
    void OnFocusLost() override;

    QGfxAnimatedValue<float>& Level() { return m_level; }
    float GetRestLevel() const { return m_restLevel; }

protected:
    void AnimateLevel(float i_to, float i_seconds);

    QGfxAnimatedValue<float> m_level;
    float m_restLevel = c_defaultRestLevel;
};
