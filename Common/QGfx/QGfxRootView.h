#pragma once
// The root of a canvas's view tree, owned by the canvas. It counts as
// visible always, having no parent to inherit visibility from.
#include "Common/QGfx/QGfxView.h"

class QGfxRootView : public QGfxView
{
public:
    QGfxRootView();
    bool IsVisible() override;
};
