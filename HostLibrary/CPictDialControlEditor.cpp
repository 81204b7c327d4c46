/*
 * Maps a control's value to a frame of a picture strip, and a vertical drag to a new value. Layout
 * items set the first picture and the frame count, and GetFrameIndex scales the value onto those
 * frames. Click runs its own loop and returns only once the button is up.
 */
#include "HostLibrary/CPictDialControlEditor.h"

#include <algorithm>

#include "HostLibrary/CItemParse.h"
#include "HostLibrary/CViewRegistry.h"
#include "HostLibrary/PlugInUtilities.h"
#include "Platform/EditorEvents.h"

namespace {

CPlugInView* CreatePictDialControlEditor()
{
    return new CPictDialControlEditor();
}

} // namespace

void CPictDialControlEditor::RegisterViewClass()
{
    CViewRegistry::RegisterViewClass("PictDialControlEditor", &CreatePictDialControlEditor);
}

bool CPictDialControlEditor::InitFromItemParse(const CItemParse& i_parse, std::string& o_why)
{
    if (!CControlEditor::InitFromItemParse(i_parse, o_why))
        return false;
    const auto& items = i_parse.Group(2).items;
    if (!items.empty() && items[0].kind == SLayoutItem::e_integer)
        m_basePicture = int16_t(uint16_t(uint32_t(items[0].integer) & 0xFFFFu));
    // A count of at least 1 keeps GetFrameIndex's upper bound, m_frames - 1, from falling below 0.
    if (items.size() > 1 && items[1].kind == SLayoutItem::e_integer)
        m_frames = std::clamp<int32_t>(items[1].integer, 1, 0x7FFF);
    return true;
}

int32_t CPictDialControlEditor::GetFrameIndex()
{
    return std::clamp(ControlLongToDiscrete(GetValue(), 0, m_frames - 1), 0, m_frames - 1);
}

int32_t CPictDialControlEditor::Click(const ZvEventRecord& i_event)
{
    // Each move is measured from the click, not from the last move, so rounding doesn't add up.
    // From 0.25, 32 pixels up gives 0.25 + 32 / 128 = 0.5.
    const double start = ControlLongToContinuous(GetValue(), 0.0, 1.0);
    SetMasterHighlight(true);
    zovud::QDPoint mouse;
    int16_t lastV = i_event.v;
    while (zovud::StillDown()) {
        zovud::GetMouse(&mouse);
        if (mouse.v != lastV) {
            lastV = mouse.v;
            SetValue(ContinuousToControlLong(start + double(i_event.v - mouse.v) / c_dragTravel, 0.0, 1.0));
        }
        MasterIdle();
    }
    SetMasterHighlight(false);
    return 0;
}
