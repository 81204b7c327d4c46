/*
 * Sets the colour channel shifts once, at construction.
 */
#include "Common/QGfxViews/QGfxZLibViewHelper.h"

QGfxZLibViewHelper::QGfxZLibViewHelper()
{
    SetShifts(16, 8, 0);
}
