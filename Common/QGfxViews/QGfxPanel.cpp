#include "Common/QGfxViews/QGfxPanel.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxAnimator_FadeIn.h"
#include "Common/QGfx/QGfxAnimator_FadeOut.h"

#include <algorithm>

namespace
{
constexpr int c_linearCurve = 0;

QAttributes PageAttributes()
{
    QAttributes attributes;
    attributes.Merge(a_topBindMargin.WithInteger(0));
    attributes.Merge(a_bottomBindMargin.WithInteger(0));
    attributes.Merge(a_leftBindMargin.WithInteger(0));
    attributes.Merge(a_rightBindMargin.WithInteger(0));
    return attributes;
}
} // namespace

QGfxPanel::QGfxPanel(const QAttributes& i_attributes) : QGfxView(i_attributes)
{
}

QGfxPanel::~QGfxPanel() = default;

QGfxView* QGfxPanel::FindPage(int32_t i_index)
{
    QGfxView*& page = m_pages[i_index];
    // A page taken out of the tree since it was made may be gone; it counts as missing.
    if (page != nullptr && std::find(m_children.begin(), m_children.end(), page) == m_children.end())
        page = nullptr;
    return page;
}

QGfxView* QGfxPanel::GetPage(int32_t i_index)
{
    if (QGfxView* page = FindPage(i_index))
        return page;
    QGfxView* page = AddChild(GetBounds(c_target), new QGfxView(PageAttributes()));
    m_pages[i_index] = page;
    page->Hide();
    return page;
}

void QGfxPanel::ShowPage(int32_t i_index)
{
    if (i_index != m_currentPage)
    {
        if (QGfxView* old = FindPage(m_currentPage))
            old->Hide();
    }
    m_currentPage = i_index;
    if (QGfxView* page = FindPage(i_index))
        page->Show(0.0f);
}

void QGfxPanel::FadeToPage(int32_t i_index)
{
    if (i_index == m_currentPage)
        return;
    QGfxView* old = FindPage(m_currentPage);
    QGfxView* next = FindPage(i_index);
    m_currentPage = i_index;
    if (old == nullptr || next == nullptr)
        return;

    // The new page starts to appear only once the old one has faded out.
    auto* fadeOut = new QGfxAnimator_FadeOut(c_fadeSeconds, c_linearCurve);
    auto* fadeIn = new QGfxAnimator_FadeIn(c_fadeSeconds, c_linearCurve);
    QGfxAnimator::AssignId(fadeOut, fadeIn);
    if (!old->StartAnimator(fadeOut))
    {
        // Off the canvas nothing animates: the switch happens at once.
        delete fadeOut;
        delete fadeIn;
        old->Hide();
        next->Show(0.0f);
        return;
    }
    if (!next->StartAnimator(fadeIn))
        delete fadeIn;
}

void QGfxPanel::SetStep(int32_t i_step)
{
    FadeToPage(i_step);
}
