#pragma once
// A static filmstrip picture: the image's key frame.
#include "Common/QGfxViews/QGfxZView.h"

class QGfxZBitmap : public QGfxZView
{
public:
    explicit QGfxZBitmap(const char* i_imageName);
    ~QGfxZBitmap() override;
};
