#pragma once
// Static text (view kind "CustomText") on a plain background of its own
// colour: it erases its own rectangle in that colour whatever lies under
// it, then its text in its font colour, aligned as its layout says and
// centred on its height. Font 21 of a layout is the Helvetica-metric sans
// of the font table, every other number the default sans.
#include <memory>

#include "HostLibrary/CStaticCustomText.h"
#include "Platform/PortPainter.h"

class CFreeType;

class CCustomText : public CStaticCustomText {
public:
    CCustomText();
    ~CCustomText() override;

    // Always the view's own colour, never a pattern's or the parent's.
    zovud::RGBColor16 GetBackgroundColor() const;
    // The view's rectangle within the area, in its own colour.
    void DrawBackground(const zovud::QDRect& i_area);
    void Draw(const zovud::QDRect& i_area) override;

private:
    void DrawText(const zovud::QDRect& i_area);

    std::unique_ptr<CFreeType> m_fonts;  // made on first draw
};
