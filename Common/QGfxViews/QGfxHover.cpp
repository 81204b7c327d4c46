/*
 * Fades a group of registered children in and out as the mouse enters and leaves. The
 * AddHoverChild overloads work out a size and position and end in AddHoverChildAt, which adds the
 * child to the tree, hides it and records its pointer. FadeChildren later walks those pointers,
 * first dropping the ones that are no longer children of this view.
 */
#include "Common/QGfxViews/QGfxHover.h"

#include "Common/QGfx/QGfxAnimator_FadeIn.h"
#include "Common/QGfx/QGfxAnimator_FadeOut.h"

#include <algorithm>

namespace
{
constexpr int c_linearCurve = 0;
} // namespace

QGfxHover::QGfxHover(const QAttributes& i_attributes) : QGfxView(i_attributes)
{
}

QGfxHover::~QGfxHover() = default;

void QGfxHover::FadeChildren(bool i_in)
{
    // A child taken out of the tree since it was added may be gone; only
    // the children still below this view are touched.
    const auto removed = [this](QGfxView* i_child) {
        // Only the pointer value is compared, so a child that no longer exists is not touched
        // here.
        return std::find(m_children.begin(), m_children.end(), i_child) == m_children.end();
    };
    m_hoverChildren.erase(std::remove_if(m_hoverChildren.begin(), m_hoverChildren.end(), removed),
                          m_hoverChildren.end());
    for (QGfxView* child : m_hoverChildren)
    {
        QGfxAnimator* fade = nullptr;
        if (i_in)
            fade = new QGfxAnimator_FadeIn(c_fadeInSeconds, c_linearCurve);
        else
            fade = new QGfxAnimator_FadeOut(c_fadeOutSeconds, c_linearCurve);
        // On success the child has taken over the animator; only a refused one is still ours to
        // delete.
        if (child->StartAnimator(fade))
            continue;
        // A child off the canvas takes the final alpha at once.
        delete fade;
        const float alpha = i_in ? 1.0f : 0.0f;
        // Target and current are both set, so no difference is left between them to animate.
        child->SetAlpha(alpha, c_target);
        child->SetAlpha(alpha, c_current);
    }
}

void QGfxHover::OnMouseEnter(const QGfxCanvasEvent&)
{
    FadeChildren(true);
}

void QGfxHover::OnMouseLeave(const QGfxCanvasEvent&)
{
    FadeChildren(false);
}

void QGfxHover::MakeRoomFor(float i_width, float i_height)
{
    // The comparison is strict, so a child exactly as large as the area makes it grow: in an area
    // of 100 x 50, a child of 100 x 20 widens it to 102 and leaves the height at 50.
    const QGfxSizeF size = GetSize(c_target);
    if (size.width > i_width && size.height > i_height)
        return;
    // Room for the child and its border on each side that is too small.
    const float width = size.width > i_width ? size.width : i_width + 2.0f * c_border;
    const float height = size.height > i_height ? size.height : i_height + 2.0f * c_border;
    SetSize(width, height);
}

void QGfxHover::AddHoverChild(QGfxView* i_child)
{
    if (i_child == nullptr)
        return;
    const QGfxSizeF size = GetSize(c_target);
    // An area of 100 x 50 gives a child of 98 x 48, which fits without growing and is then centred
    // at (1, 1).
    AddHoverChild(size.width - 2.0f * c_border, size.height - 2.0f * c_border, i_child);
}

void QGfxHover::AddHoverChild(float i_width, float i_height, QGfxView* i_child)
{
    if (i_child == nullptr)
        return;
    MakeRoomFor(i_width, i_height);
    // Read after MakeRoomFor, which may have grown the area; centring on the old size would put
    // the child off centre. The same check in AddHoverChildAt then finds enough room.
    const QGfxSizeF size = GetSize(c_target);
    AddHoverChildAt((size.width - i_width) * 0.5f, (size.height - i_height) * 0.5f, i_width, i_height, i_child);
}

void QGfxHover::AddHoverChildAt(float i_x, float i_y, float i_width, float i_height, QGfxView* i_child)
{
    if (i_child == nullptr)
        return;
    MakeRoomFor(i_width, i_height);
    AddChild(QGfxRectF(i_x, i_y, i_x + i_width, i_y + i_height), i_child);
    i_child->Hide();
    // The list only refers to the child; the view tree owns it.
    m_hoverChildren.push_back(i_child);
}
