#pragma once
// Static text (view kind "CustomText") on a plain background of its own
// colour: it erases its own rectangle in that colour whatever lies under
// it, then the text is drawn as the library's static text is.
#include "HostLibrary/CStaticCustomText.h"
#include "Platform/PortPainter.h"

class CCustomText : public CStaticCustomText {
public:
    CCustomText();
    ~CCustomText() override;

    // Always the view's own colour, never a pattern's or the parent's.
    zovud::RGBColor16 GetBackgroundColor() const;
    // The view's rectangle within the area, in its own colour.
    void DrawBackground(const zovud::QDRect& i_area);
    void Draw(const zovud::QDRect& i_area) override;
};
