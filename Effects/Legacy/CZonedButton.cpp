/*
 * Maps mouse points to steps of the view's control. Click hands each point to SelectAt, which
 * drops points outside the margins, has ZoneOf find the zone along the chosen axis and turns that
 * zone into a step according to the mode.
 */
#include "Effects/Legacy/CZonedButton.h"

#include "Platform/EditorEvents.h"

void CZonedButton::SetMargins(int32_t i_left, int32_t i_right, int32_t i_top, int32_t i_bottom)
{
    m_left = i_left;
    m_right = i_right;
    m_top = i_top;
    m_bottom = i_bottom;
}

void CZonedButton::SetZones(int32_t i_axis, int32_t i_startOffset, int32_t i_zoneSize)
{
    m_axis = i_axis;
    m_startOffset = i_startOffset;
    m_zoneSize = i_zoneSize;
}

void CZonedButton::SetMode(int32_t i_mode)
{
    m_mode = i_mode;
}

int32_t CZonedButton::ZoneOf(int32_t i_position, int32_t i_zones) const
{
    // With start offset 20, zone size 10 and 3 zones, positions below 20 give 0, 20 to 29 give 1,
    // 30 to 39 give 2 and 40 gives -1.
    if (i_position < m_startOffset)
        return 0;
    for (int32_t k = 1; k <= i_zones - 1; ++k)
        if (int64_t(i_position) < int64_t(m_startOffset) + int64_t(m_zoneSize) * k)
            return k;
    return -1;
}

bool CZonedButton::InsideMargins(int16_t i_h, int16_t i_v) const
{
    const zovud::QDRect& rect = GetViewRect();
    return rect.left + m_left <= i_h && i_h < rect.right - m_right && rect.top + m_top <= i_v &&
           i_v < rect.bottom - m_bottom;
}

void CZonedButton::SelectAt(int16_t i_h, int16_t i_v)
{
    // Step 0 has no zone in toggle-off mode: 4 steps make 3 zones, step 2 is zone 1, and step 0
    // becomes -1, which matches no zone.
    const bool toggleOff = m_mode == e_modeToggleOff;
    const int32_t zones = GetNumSteps() - (toggleOff ? 1 : 0);
    const int32_t selected = GetStep() - (toggleOff ? 1 : 0);
    if (InsideMargins(i_h, i_v) && zones > 0) {
        const zovud::QDRect& rect = GetViewRect();
        const int32_t position = m_axis == e_axisVertical ? i_v - rect.top : i_h - rect.left;
        const int32_t zone = ZoneOf(position, zones);
        if (zone >= 0) {
            if (!toggleOff)
                SetStep(zone);
            else
                SetStep(zone != selected ? zone + 1 : 0);
        }
    }
    // Reached even on a miss, since the loop in Click has no other idle call.
    if (HasMaster())
        MasterIdle();
}

int32_t CZonedButton::Click(const ZvEventRecord& i_event)
{
    SelectAt(i_event.h, i_event.v);
    if (m_mode != e_modeFollow)
        return 0;
    while (zovud::StillDown()) {
        zovud::QDPoint mouse;
        zovud::GetMouse(&mouse);
        SelectAt(mouse.h, mouse.v);
    }
    return 0;
}
