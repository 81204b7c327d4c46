/*
 * Builds a two-item list with the off text first, the order IsOn relies on when it takes a nonzero
 * step as on.
 */
#include "HostLibrary/CPluginControl_OnOff.h"

CPluginControl_OnOff::CPluginControl_OnOff(uint32_t i_id, std::string i_name, bool i_default, bool i_automatable,
                                           std::string i_onText, std::string i_offText)
    : CPluginControl_List(i_id, std::move(i_name), {std::move(i_offText), std::move(i_onText)}, i_default ? 1 : 0,
                          i_automatable)
{
}
