/*
 * Each query looks up its host service on every call and falls back to a clock-based or fixed
 * answer without one. TickCount and GetDblTime share one unit, so a difference of ticks compares
 * directly with the double-click time.
 */
#include "Platform/EditorEvents.h"

#include <chrono>

#include "HostABI/EditorWindowServices.h"
#include "Platform/HostServices.h"

namespace zovud {

namespace {
constexpr uint32_t c_defaultDoubleClickTicks = 30;
}

uint32_t TickCount()
{
    if (auto service = FindHostService<ZvEditorTickCountFn>(ZV_SERVICE_EDITOR_TICK_COUNT))
        return service(HostContext());
    const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    // Multiplying first keeps short times: 50 ms gives 50 * 60 / 1000 = 3 ticks, where dividing
    // first would give 0.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() * 60 / 1000);
}

uint32_t GetDblTime()
{
    if (auto service = FindHostService<ZvEditorDoubleClickTimeFn>(ZV_SERVICE_EDITOR_DOUBLE_CLICK_TIME))
        return service(HostContext());
    return c_defaultDoubleClickTicks;
}

bool StillDown()
{
    if (auto service = FindHostService<ZvEditorStillDownFn>(ZV_SERVICE_EDITOR_STILL_DOWN))
        return service(HostContext()) != 0;
    return false;
}

void GetMouse(QDPoint* o_point)
{
    if (!o_point)
        return;
    *o_point = QDPoint{};
    // The service takes h before v, the reverse of their order in QDPoint.
    if (auto service = FindHostService<ZvEditorGetMouseFn>(ZV_SERVICE_EDITOR_GET_MOUSE))
        service(HostContext(), &o_point->h, &o_point->v);
}

} // namespace zovud
