#pragma once
// An analogue meter (view kind "NeedleMeter"): frame 0 of its strip is the
// face, and a needle pivoting 22 pixels below the view's bottom edge is
// drawn over it, 56 pixels long, from 45 degrees left of upright at level 0
// to 45 degrees right at level 1. A higher reading is shown at once; the
// level falls back by the factor 0.9 per tick (1/60 s). Only the part of the
// needle inside the view is drawn, and only while its tip is. A meter takes
// no clicks.
#include <cstdint>

#include "Effects/Legacy/CZLibView.h"

class CNeedleMeter : public CZLibView {
public:
    static constexpr int32_t c_pivotBelow = 22;
    static constexpr int32_t c_needleLength = 56;
    static constexpr double c_fallPerTick = 0.9;
    // Packed as the offscreen holds them (colour bytes high, the fourth low).
    static constexpr uint32_t c_needleColour = 0x0011cc00u;
    static constexpr uint32_t c_needleEdgeColour = 0x1166ff00u;

    bool TakesClicks() const override { return false; }

    // A reading of 0..1 (limited to it; not a number reads as 0).
    virtual void SetLevel(float i_level);
    // Draws the needle of the current level into the view's offscreen.
    virtual void DrawNeedle();

    double GetLevel() const { return m_level; }

    int32_t GetFrameIndex() override { return 0; }
    void UpdateFromControl() override;

private:
    double m_level = 0.0;
    uint32_t m_lastTick = 0;
};
