#pragma once
// What the drum tool window's builders share: placing a child by point and
// size, the dimming of disabled controls, the compact window's rise, the
// layout tables, the zoom slider and the histogram sliders.
#include <cstdint>
#include <map>

#include "Common/QGfx/QGfxRectF.h"
#include "PQM/Source/Window/KbxWindowViews.h"

class QGfxSlider;
class QGfxView;

// Disabled controls draw at this alpha.
inline constexpr float c_kbxDisabledAlpha = 0.4f;
// The compact window's bottom rows stand this much higher than the full
// window's.
inline constexpr float c_kbxCompactRise = 92.0f;

// Window mode -> element -> rectangle; a missing entry reads as empty.
using KbxLayoutTable = std::map<int32_t, std::map<int32_t, QGfxRectF>>;
QGfxRectF KbxLayoutRect(const KbxLayoutTable& i_table, int32_t i_mode, int32_t i_element);

// Adds the child at (x, y) with the size; answers the child.
QGfxView* KbxAddAt(QGfxView* i_parent, float i_x, float i_y, float i_width, float i_height, QGfxView* i_child);
// Enables or disables (dimmed) a view that may be missing.
void KbxEnable(QGfxView* i_view, bool i_enabled);

// The vertical zoom slider with its magnifier (i_magnifierTop below the
// top) and its "+" and "-" ends.
QGfxSlider* MakeKbxZoomSlider(int32_t i_magnifierTop);
// A threshold histogram slider in the window's colours.
KbxHistogramView* MakeKbxHistogramSlider();
