#include "Common/QGfx/QGfxCanvasEvent.h"

#include "Common/XPlatform/XTime.h"

namespace
{
// Event times count from the bundle's load, on the monotonic clock, so a
// change of the wall clock never makes events run backwards.
uint64_t RealClock()
{
    return ElapsedMilliseconds(c_loadTime);
}

QGfxCanvasEvent::Clock g_eventClock = &RealClock;
} // namespace

void QGfxCanvasEvent::SetClock(Clock i_clock)
{
    g_eventClock = i_clock != nullptr ? i_clock : &RealClock;
}

uint64_t QGfxCanvasEvent::NowMilliseconds()
{
    return g_eventClock();
}

QGfxCanvasEvent::QGfxCanvasEvent()
    : type(0), x(0.0f), y(0.0f), canvasX(0.0f), canvasY(0.0f), charCode(0), modifiers(0), modifiers2(0),
      time8(0), timeMs(NowMilliseconds()), handled(1)
{
    time8 = static_cast<uint32_t>(timeMs >> 3);
}

QGfxCanvasEvent::QGfxCanvasEvent(int i_x, int i_y) : QGfxCanvasEvent()
{
    x = static_cast<float>(i_x);
    y = static_cast<float>(i_y);
}
