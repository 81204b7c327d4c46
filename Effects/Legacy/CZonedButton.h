#pragma once
// A filmstrip view (view kind "ZonedButton") whose rectangle, shrunk by its
// margins, is divided into zones along one axis, one zone per step of its
// control: zone 0 before the start offset, then zones of the zone size. A
// click selects the zone's step. Modes: 1 one selection per click; 2 the
// selection follows the mouse while the button is down; 3 step 0 means no
// zone, steps 1.. are the zones and clicking the selected zone again returns
// to step 0. Axis 1 runs from the left edge, 2 from the top (any other axis
// counts as 1).
#include <cstdint>

#include "Effects/Legacy/CZLibView.h"

class CZonedButton : public CZLibView {
public:
    enum EMode : int32_t { e_modeSingle = 1, e_modeFollow = 2, e_modeToggleOff = 3 };
    enum EAxis : int32_t { e_axisHorizontal = 1, e_axisVertical = 2 };

    virtual void SetMargins(int32_t i_left, int32_t i_right, int32_t i_top, int32_t i_bottom);
    virtual void SetZones(int32_t i_axis, int32_t i_startOffset, int32_t i_zoneSize);
    virtual void SetMode(int32_t i_mode);

    int32_t Click(const ZvEventRecord& i_event) override;

protected:
    // The zone of position p (pixels from the axis's edge) among z zones, or
    // -1 when it lies past the last zone.
    int32_t ZoneOf(int32_t i_position, int32_t i_zones) const;
    // Whether the point lies in the rectangle shrunk by the margins.
    bool InsideMargins(int16_t i_h, int16_t i_v) const;

private:
    // One selection at a point.
    void SelectAt(int16_t i_h, int16_t i_v);

    int32_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    int32_t m_mode = e_modeSingle;
    int32_t m_axis = e_axisHorizontal;
    int32_t m_startOffset = 0;
    int32_t m_zoneSize = 0;
};
