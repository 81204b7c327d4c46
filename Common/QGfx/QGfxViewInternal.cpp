#include "Common/QGfx/QGfxViewInternal.h"

#include "Common/QGfx/QGfxView.h"
#include "Common/QPlugIn/QAssert.h"

#include <algorithm>

QGfxViewInternal::QGfxViewInternal(const QGfxRectF& i_frame)
{
    m_current.frame = i_frame;
    m_target.frame = i_frame;
}

QGfxViewInternal::~QGfxViewInternal()
{
    // A child deleted on its own unlinks itself from its parent; children
    // deleted here find no parent, so the list is not edited while it is walked.
    if (m_parent != nullptr)
    {
        auto& siblings = m_parent->Children();
        siblings.erase(std::remove(siblings.begin(), siblings.end(), Self()), siblings.end());
        m_parent = nullptr;
    }
    std::vector<QGfxView*> children;
    children.swap(m_children);
    for (QGfxView* child : children)
        child->SetParent(nullptr);
    for (QGfxView* child : children)
        delete child;
}

void QGfxViewInternal::AddChild(QGfxView* i_view)
{
    QASSERT(i_view);
    i_view->SetParent(Self());
    if (std::find(m_children.begin(), m_children.end(), i_view) == m_children.end())
        m_children.push_back(i_view);
}

bool QGfxViewInternal::Contains(const QGfxView* i_view) const
{
    for (const QGfxViewInternal* view = i_view; view != nullptr; view = view->m_parent)
    {
        if (view == this)
            return true;
    }
    return false;
}

QGfxView* QGfxViewInternal::Self()
{
    if (m_self == nullptr)
        m_self = dynamic_cast<QGfxView*>(this);
    return m_self;
}
