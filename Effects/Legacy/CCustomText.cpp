#include "Effects/Legacy/CCustomText.h"

CCustomText::CCustomText() = default;

CCustomText::~CCustomText() = default;

zovud::RGBColor16 CCustomText::GetBackgroundColor() const
{
    const SRGBColour16& colour = GetBackgroundColour();
    return {colour.red, colour.green, colour.blue};
}

void CCustomText::DrawBackground(const zovud::QDRect& i_area)
{
    if (!GetPort())
        return;
    const zovud::QDRect area = zovud::SectRect(GetViewRect(), i_area);
    zovud::CPortPainter(GetPort(), area).PaintRect(area, GetBackgroundColor());
}

void CCustomText::Draw(const zovud::QDRect& i_area)
{
    DrawBackground(i_area);
    CStaticCustomText::Draw(i_area);
}
