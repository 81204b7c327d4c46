#pragma once
// A small area whose registered children stay hidden until the mouse enters
// it: they fade in together when the mouse enters and fade out together when
// it leaves. It draws nothing itself. The hover children are also ordinary
// children of the view tree, which owns them.
#include "Common/QGfx/QGfxView.h"

#include <vector>

class QGfxHover : public QGfxView
{
public:
    static constexpr float c_fadeInSeconds = 0.15f;
    static constexpr float c_fadeOutSeconds = 0.3f;
    // Space left around a child that fills the area.
    static constexpr float c_border = 1.0f;

    explicit QGfxHover(const QAttributes& i_attributes);
    ~QGfxHover() override;

    void OnMouseEnter(const QGfxCanvasEvent& i_event) override;
    void OnMouseLeave(const QGfxCanvasEvent& i_event) override;

    // Fills the area less a border of 1 all round.
    void AddHoverChild(QGfxView* i_child);
    // Centred in the area.
    void AddHoverChild(float i_width, float i_height, QGfxView* i_child);
    // At (x, y) in this view's coordinates; the child starts hidden.
    void AddHoverChildAt(float i_x, float i_y, float i_width, float i_height, QGfxView* i_child);

    const std::vector<QGfxView*>& GetHoverChildren() const { return m_hoverChildren; }

private:
    // Grows the area (top-left kept) when a child of this size would not fit.
    void MakeRoomFor(float i_width, float i_height);
    void FadeChildren(bool i_in);

    std::vector<QGfxView*> m_hoverChildren;
};
