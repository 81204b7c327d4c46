/*
 * Paints a line of text glyph by glyph into the view's port. Draw fills the background, lays the
 * text over it and then hands on to the library's static text. The two steps before that clip to
 * the view's rectangle within the requested area and do nothing without a port.
 */
#include "Effects/Legacy/CCustomText.h"

#include "Common/QGfx/CFreeType.h"
#include "Common/QGfx/SFreeTypeFace.h"

namespace {

constexpr int32_t c_helveticaFontNumber = 21;
constexpr int32_t c_helveticaMetricIndex = 0;
constexpr int32_t c_defaultSansIndex = 1;

} // namespace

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
    DrawText(i_area);
    CStaticCustomText::Draw(i_area);
}

void CCustomText::DrawText(const zovud::QDRect& i_area)
{
    if (!GetPort() || GetText().empty() || GetFontSize() <= 0)
        return;
    if (!m_fonts)
        m_fonts = std::make_unique<CFreeType>();
    const int32_t index = GetFontType() == c_helveticaFontNumber ? c_helveticaMetricIndex : c_defaultSansIndex;
    SFreeTypeFace* face = m_fonts->GetFace(index, double(GetFontSize()));
    if (!face)
        return;
    int32_t width = 0;
    // The whole width is needed before the first glyph can be placed for centre or right
    // alignment. A character without a glyph adds nothing here and is skipped again below, so both
    // passes agree.
    for (const unsigned char c : GetText()) {
        SFreeTypeGlyph glyph;
        if (face->GetGlyph(glyph, c))
            width += glyph.m_advanceX;
    }
    // With top 0, bottom 20, ascender 12 and descender -4 the baseline below comes to (20 + 12 -
    // 4) / 2 = 14, so the text spans 2 to 18.
    int32_t ascender = 0, descender = 0, lineHeight = 0;
    face->GetMetrics(ascender, descender, lineHeight);
    const zovud::QDRect& rect = GetViewRect();
    const int32_t room = rect.right - rect.left;
    int32_t x = rect.left + 1;
    // In a rectangle from 10 to 110 a text 40 wide starts at 10 + (100 - 40) / 2 = 40. A wider
    // text than the room starts left of the rectangle and is clipped.
    if (GetAlignment() == e_center)
        x = rect.left + (room - width) / 2;
    else if (GetAlignment() == e_right)
        x = rect.right - 1 - width;
    // The descender is below the baseline (negative).
    const int32_t baseline = rect.top + (rect.bottom - rect.top + ascender + descender) / 2;
    const SRGBColour16& font = GetFontColour();
    zovud::CPortPainter painter(GetPort(), zovud::SectRect(rect, i_area));
    for (const unsigned char c : GetText()) {
        SFreeTypeGlyph glyph;
        if (!face->GetGlyph(glyph, c))
            continue;
        painter.BlendCoverage(x + glyph.m_left, baseline - glyph.m_top, glyph.m_buffer, glyph.m_pitch, glyph.m_width,
                              glyph.m_rows, {font.red, font.green, font.blue});
        x += glyph.m_advanceX;
    }
}
