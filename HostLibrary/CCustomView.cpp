/*
 * Takes a view's identifiers from its parsed layout string, refusing one without a view
 * identifier.
 */
#include "HostLibrary/CCustomView.h"

#include "HostLibrary/CItemParse.h"

bool CCustomView::InitFromItemParse(const CItemParse& i_parse, std::string& o_why)
{
    uint32_t viewID = CItemParse::c_noID;
    if (!i_parse.CodeOfGroup(0, &viewID)) {
        o_why = "missing view identifier group";
        return false;
    }
    uint32_t controlID = CItemParse::c_noID;
    // The result is ignored because this group is optional here.
    i_parse.CodeOfGroup(1, &controlID);
    SetIdentifiers(viewID, controlID);
    return true;
}
