/*
 * Registers a factory under the layout's kind name, reads the base picture and turns a click into
 * one AdvanceStep and a redraw.
 */
#include "HostLibrary/CPictButton.h"

#include "HostLibrary/CItemParse.h"
#include "HostLibrary/CViewRegistry.h"

namespace {

CPlugInView* CreatePictButton()
{
    return new CPictButton();
}

} // namespace

void CPictButton::RegisterViewClass()
{
    CViewRegistry::RegisterViewClass("PictButton", &CreatePictButton);
}

bool CPictButton::InitFromItemParse(const CItemParse& i_parse, std::string& o_why)
{
    if (!CControlEditor::InitFromItemParse(i_parse, o_why))
        return false;
    const auto& items = i_parse.Group(2).items;
    // A missing or non-integer item is no refusal; the base stays as it was. The low 16 bits are
    // taken as signed, so 40000 gives -25536.
    if (!items.empty() && items.front().kind == SLayoutItem::e_integer)
        m_basePicture = int16_t(uint16_t(uint32_t(items.front().integer) & 0xFFFFu));
    return true;
}

int32_t CPictButton::Click(const ZvEventRecord&)
{
    AdvanceStep();
    InvalidateAll();
    return 0;
}
