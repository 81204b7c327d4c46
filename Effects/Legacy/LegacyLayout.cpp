/*
 * Wraps argument text in a bracketed view kind, passes it to the layout parser and narrows the
 * result with dynamic_cast. A null result, or a view of another class, therefore reaches the
 * caller as null and has to be checked for.
 */
#include "Effects/Legacy/LegacyLayout.h"

#include "Effects/Legacy/CPushButton.h"
#include "Effects/Legacy/CZLibView.h"

CZLibView* CreateZViewFromLayout(CPlugInView* io_parent, const std::string& i_arguments, int16_t i_left,
                                 int16_t i_top, int16_t i_width, int16_t i_height, bool i_enabled)
{
    return dynamic_cast<CZLibView*>(
        CPlugInView::NewItemView(io_parent, "!ZView[" + i_arguments + "]", i_left, i_top, i_width, i_height, i_enabled));
}

CPushButton* CreatePushButtonFromLayout(CPlugInView* io_parent, const std::string& i_arguments, int16_t i_left,
                                        int16_t i_top, int16_t i_width, int16_t i_height)
{
    return dynamic_cast<CPushButton*>(
        CPlugInView::NewItemView(io_parent, "!CPushButton[" + i_arguments + "]", i_left, i_top, i_width, i_height, true));
}
