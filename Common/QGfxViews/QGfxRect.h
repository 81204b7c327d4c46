#pragma once
// A rectangle filled with the view's background colour (a_backgroundColor).
#include "Common/QGfx/QGfxView.h"

class QGfxRect : public QGfxView
{
public:
    explicit QGfxRect(const QAttributes& i_attributes);

    void Draw(QGfxPainter& i_painter, const QGfxDirtyArea& i_dirty) override;
};
