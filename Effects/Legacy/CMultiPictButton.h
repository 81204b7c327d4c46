#pragma once
// The library's picture button (view kind "MultiPictButton") showing one
// picture per step of its control: the base picture identifier plus the
// step. Only the distortion pedal's editor uses it.
#include "HostLibrary/CPictButton.h"

class CMultiPictButton : public CPictButton {
public:
    int16_t GetPictureID() override;
};

// The kind's creator.
CPlugInView* CreateMultiPictButton();
