#pragma once
// The event-source queries a mouse-tracking loop makes, answered from the
// host's editor-window services (HostABI/EditorWindowServices.h). Without a
// host service: ticks from the monotonic clock, a double-click time of half
// a second, the button up and the mouse at the origin.
#include <cstdint>

namespace zovud {

struct QDPoint {
    int16_t v = 0;
    int16_t h = 0;
};

// Sixtieths of a second.
uint32_t TickCount();
// In ticks.
uint32_t GetDblTime();
bool StillDown();
// The mouse position in the editor's coordinates.
void GetMouse(QDPoint* o_point);

} // namespace zovud
