#pragma once
// A filled rectangle that takes every click, so nothing below it is pressed.
#include "Common/QGfxViews/QGfxRect.h"

class QGfxNoClickRect : public QGfxRect
{
public:
    using QGfxRect::QGfxRect;

    bool OnMouseDown(const QGfxCanvasEvent& i_event) override;
};
