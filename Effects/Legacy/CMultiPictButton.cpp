/*
 * Chooses the step's picture by a wrapping 16-bit sum: 32767 plus 1 gives -32768.
 */
#include "Effects/Legacy/CMultiPictButton.h"

int16_t CMultiPictButton::GetPictureID()
{
    return int16_t(uint16_t(uint16_t(GetBasePictureID()) + uint16_t(GetStep())));
}

CPlugInView* CreateMultiPictButton()
{
    return new CMultiPictButton();
}
