/*
 * Hands back a copy of the given text, unchanged.
 */
#include "Common/QGfxViews/QGfxCaptionText.h"

std::string QGfxCaptionText(const std::string& i_text)
{
    return i_text;
}
