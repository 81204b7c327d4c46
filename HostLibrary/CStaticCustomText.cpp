/*
 * Fills a static text view from a parsed layout item and keeps the result for the views that draw
 * it. RegisterViewClass must run before the view can be created by name, as it hands CViewRegistry
 * the creator and the alignment words. InitFromItemParse lets the base view parse, then takes
 * alignment and text from group 1 and walks group 2 for style settings.
 */
#include "HostLibrary/CStaticCustomText.h"

#include <algorithm>

#include "HostLibrary/CItemParse.h"
#include "HostLibrary/CViewRegistry.h"

namespace {

CPlugInView* CreateStaticCustomText()
{
    return new CStaticCustomText();
}

uint16_t Component(int32_t i_value)
{
    // Clamping comes before narrowing because a bare cast would wrap: 70000 gives 65535 here
    // instead of 4464, and -5 gives 0.
    return uint16_t(std::clamp(i_value, 0, 65535));
}

} // namespace

void CStaticCustomText::RegisterViewClass()
{
    CViewRegistry::RegisterViewClass("StaticCustomText", &CreateStaticCustomText);
    CViewRegistry::RegisterKeyword("left", e_left);
    CViewRegistry::RegisterKeyword("center", e_center);
    CViewRegistry::RegisterKeyword("right", e_right);
}

bool CStaticCustomText::InitFromItemParse(const CItemParse& i_parse, std::string& o_why)
{
    if (!CCustomView::InitFromItemParse(i_parse, o_why))
        return false;
    SetIdentifiers(GetViewID(), CItemParse::c_noID);
    for (const SLayoutItem& item : i_parse.Group(1).items) {
        if (item.kind == SLayoutItem::e_keyword)
            m_alignment = item.integer;
        else if (item.kind == SLayoutItem::e_text)
            m_text = item.text;
    }
    const auto& style = i_parse.Group(2).items;
    // The integers after a style name, or 0 where they are missing.
    const auto number = [&](size_t i_at) {
        return i_at < style.size() && style[i_at].kind == SLayoutItem::e_integer ? style[i_at].integer : 0;
    };
    for (size_t i = 0; i < style.size(); ++i) {
        if (style[i].IsText("FontColor")) {
            m_fontColour = {Component(number(i + 1)), Component(number(i + 2)), Component(number(i + 3))};
            // Steps over the three components, so the loop goes on with the item after blue.
            i += 3;
        } else if (style[i].IsText("FontSize")) {
            m_fontSize = number(++i);
        } else if (style[i].IsText("FontType")) {
            m_fontType = number(++i);
        } else if (style[i].IsText("FontFace")) {
            m_fontFace = number(++i);
        }
    }
    return true;
}

void CStaticCustomText::SetText(const std::string& i_text)
{
    // Equal text returns early and so asks for no redraw.
    if (i_text == m_text)
        return;
    m_text = i_text;
    InvalidateAll();
}
