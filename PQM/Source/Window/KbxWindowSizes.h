#pragma once
// The drum tool window's sizes: the full window, to whose height the Samples
// page adds 75 pixels per step of "Samples View Height" (steps 0..5), the
// compact window of the other pages, and the height of the Samples page's
// list area.
#include "Common/QGfx/QGfxSizeF.h"

#include <cstdint>

inline constexpr QGfxSizeF c_kbxWindowSize{1044.0f, 460.0f};
inline constexpr QGfxSizeF c_kbxCompactWindowSize{1044.0f, 279.0f};
inline constexpr int32_t c_kbxSampleListHeight = 368;
// Pixels the Samples page grows by per step of "Samples View Height".
inline constexpr int32_t c_kbxSamplesHeightStep = 75;
// What the page panel leaves of the window's height.
inline constexpr int32_t c_kbxPagePanelInset = 63;
