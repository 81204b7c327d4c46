#include "Common/QGfxViews/QGfxFrame.h"

#include "Common/QGfx/QAttributeKeys.h"
#include "Common/QGfx/QGfxPainter.h"
#include "Common/QGfx/QGfxViewFactoryMap.h"

#include <boost/functional/factory.hpp>

namespace
{
// Registers the frame under its class name while the bundle loads.
struct CRegisterFrame
{
    CRegisterFrame()
    {
        (*QGfxViewFactoryMap::Instance())["QGfxFrame"] = &QGfxFrame::CreateInstance;
    }
};

const CRegisterFrame s_registerFrame;
} // namespace

QGfxFrame::QGfxFrame(const QAttributes& i_attributes) : QGfxHighlighter(i_attributes)
{
}

QGfxFrame::~QGfxFrame() = default;

void QGfxFrame::ApplyAttributes(const QAttributes& i_attributes)
{
    // The view's own step only: a frame keeps no rest level of its own.
    QGfxView::ApplyAttributes(i_attributes);
    const QAttribute radius = i_attributes.Find(a_cornerRadius);
    if (radius.isSet)
        m_cornerRadius = radius.GetInteger();
}

void QGfxFrame::Draw(QGfxPainter& i_painter, const QGfxDirtyArea&)
{
    const QGfxRectF bounds = GetBounds(c_current);
    i_painter.SetColor(m_backgroundColor.Get(c_current));
    i_painter.DrawRoundRect(bounds, static_cast<double>(m_cornerRadius), true);
}

QGfxView* QGfxFrame::CreateInstance()
{
    return boost::factory<QGfxFrame*>()(QAttributes());
}
