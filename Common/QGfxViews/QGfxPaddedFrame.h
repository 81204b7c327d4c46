#pragma once
// The frame under its own class name, for panels that set their bind
// margins to 0 after building it so it fills its parent.
#include "Common/QGfxViews/QGfxFrame.h"

class QGfxPaddedFrame : public QGfxFrame
{
public:
    using QGfxFrame::QGfxFrame;
};
