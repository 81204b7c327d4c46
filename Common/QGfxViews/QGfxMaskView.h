#pragma once
// An invisible view whose frame clips its children. The mask is on unless
// the given set itself turns a_maskLinkedViews off.
#include "Common/QGfx/QGfxView.h"

class QGfxMaskView : public QGfxView
{
public:
    explicit QGfxMaskView(const QAttributes& i_attributes);

    // Paints nothing: leaves the bounds as the path the canvas clips the children to.
    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
};
