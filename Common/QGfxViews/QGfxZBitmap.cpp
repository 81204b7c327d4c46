/*
 * Builds a filmstrip view whose only attribute is the key-frame flag.
 */
#include "Common/QGfxViews/QGfxZBitmap.h"

#include "Common/QGfx/QAttributeKeys.h"

QGfxZBitmap::QGfxZBitmap(const char* i_imageName) : QGfxZView(i_imageName, QAttributes(a_useKeyAsFirstFrame))
{
}

QGfxZBitmap::~QGfxZBitmap() = default;
