/*
 * Checks the editor's clock, double-click time, mouse button and mouse position twice: with a
 * DesktopHost as it comes, where fallback values answer, and with four services replaced by the
 * stubs below, whose fixed answers must come through. Replace takes an untyped pointer, so nothing
 * but care keeps a stub's signature in step with its service.
 */
#include "Platform/EditorEvents.h"

#include "HostABI/EditorWindowServices.h"
#include "tests/Support/DesktopHost.h"

#include <gtest/gtest.h>

using namespace zovud;

namespace {
uint32_t Tick(void*) { return 4242; }
uint32_t Double(void*) { return 12; }
int32_t Down(void*) { return 1; }
void Mouse(void*, int16_t* o_h, int16_t* o_v)
{
    *o_h = 33;
    *o_v = -4;
}
} // namespace

TEST(EditorEvents, WithoutTheHostsEventSourceTheButtonIsUpAndTheClockIsOurOwn)
{
    test::DesktopHost host;
    const uint32_t first = TickCount();
    EXPECT_GE(TickCount(), first);
    EXPECT_EQ(GetDblTime(), 30u);
    EXPECT_FALSE(StillDown());
    // Starts at 9, 9 so that the zeros below can only have been written by GetMouse.
    QDPoint point;
    point.h = 9;
    point.v = 9;
    GetMouse(&point);
    EXPECT_EQ(point.h, 0);
    EXPECT_EQ(point.v, 0);
    GetMouse(nullptr);
}

TEST(EditorEvents, TheHostsEventSourceAnswersWhenItIsThere)
{
    test::DesktopHost host;
    host.Replace(ZV_SERVICE_EDITOR_TICK_COUNT, reinterpret_cast<void*>(&Tick));
    host.Replace(ZV_SERVICE_EDITOR_DOUBLE_CLICK_TIME, reinterpret_cast<void*>(&Double));
    host.Replace(ZV_SERVICE_EDITOR_STILL_DOWN, reinterpret_cast<void*>(&Down));
    host.Replace(ZV_SERVICE_EDITOR_GET_MOUSE, reinterpret_cast<void*>(&Mouse));
    EXPECT_EQ(TickCount(), 4242u);
    EXPECT_EQ(GetDblTime(), 12u);
    EXPECT_TRUE(StillDown());
    QDPoint point;
    GetMouse(&point);
    EXPECT_EQ(point.h, 33);
    EXPECT_EQ(point.v, -4);
}
