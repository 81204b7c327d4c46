#pragma once
// The filmstrip helper of the cairo-drawn views: frames are written as
// cairo's 24-bit RGB word (red in bits 16-23, green 8-15, blue 0-7), into a
// pixel buffer of exactly the image's size when the load asks for one.
#include "Common/QGfxViews/CZLibViewHelper.h"

class QGfxZLibViewHelper : public CZLibViewHelper
{
public:
    QGfxZLibViewHelper();
};
