/*
 * Drives CXFileDrag against a simulated desktop host and checks what that host received: the item
 * list, the bytes of each item and the start record of the drag. SetFile calls queue the items,
 * then TrackDrag hands them over and returns the host's result. The host is built before the drag
 * in each test, because the drag opens its pasteboard on construction and gives it back on
 * destruction.
 */
#include "Common/XPlatform/CXFileDrag.h"

#include "Support/DesktopHost.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using zovud::test::DesktopHost;

TEST(CXFileDrag, EachFileIsOneMoreFileURLItem)
{
    DesktopHost host;
    {
        CXFileDrag drag;
        EXPECT_EQ(host.Sim().OpenPasteboards(), 1u);
        EXPECT_TRUE(drag.SetFile("/tmp/Drum Triggers.mid"));
        // C3 A9 is one UTF-8 character, yet each byte gets its own escape, %C3%A9. The # becomes
        // %23, as a bare one would start a URL fragment.
        EXPECT_TRUE(drag.SetFile("/tmp/caf\xc3\xa9#2.mid"));
        EXPECT_FALSE(drag.SetFile(nullptr));
        // The refused null uses up no item number, so 3 follows the two accepted files.
        EXPECT_EQ(drag.NextItem(), 3u);
        EXPECT_EQ(drag.TrackDrag(100.7f, 50.2f, 1 | 4), 0);
    }
    EXPECT_EQ(host.Sim().OpenPasteboards(), 0u);  // released with the drag

    ASSERT_EQ(host.Sim().drags.size(), 1u);
    const auto& drag = host.Sim().drags[0];
    ASSERT_EQ(drag.items.size(), 2u);
    EXPECT_EQ(drag.items[0].item, 1u);
    EXPECT_EQ(drag.items[0].flavor, ZV_FLAVOR_FILE_URL);
    EXPECT_EQ(drag.items[0].bytes, "file:///tmp/Drum%20Triggers.mid");
    EXPECT_EQ(drag.items[1].item, 2u);
    EXPECT_EQ(drag.items[1].bytes, "file:///tmp/caf%C3%A9%232.mid");

    EXPECT_EQ(drag.start.x, 100);
    EXPECT_EQ(drag.start.y, 50);
    EXPECT_EQ(drag.start.modifiers, 512u | 4096u);
    // The drag rectangle reaches 20 units to each side of the truncated start point: 100 - 20 =
    // 80, 50 + 20 = 70.
    EXPECT_EQ(drag.start.left, 80);
    EXPECT_EQ(drag.start.top, 30);
    EXPECT_EQ(drag.start.right, 120);
    EXPECT_EQ(drag.start.bottom, 70);
}

TEST(CXFileDrag, RelativePathsAndDragResults)
{
    DesktopHost host;
    CXFileDrag drag;
    ASSERT_TRUE(drag.SetFile("out.mid"));
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    host.Sim().dragResult = ZV_DESKTOP_DRAG_NOT_DROPPED;
    EXPECT_EQ(drag.TrackDrag(0, 0, 2), ZV_DESKTOP_DRAG_NOT_DROPPED);
    EXPECT_EQ(host.Sim().drags[0].start.modifiers, 2048u);
    // "/out.mid" is 8 characters long, so its last match must begin 8 before the end.
    EXPECT_EQ(host.Sim().drags[0].items[0].bytes.rfind("/out.mid"),
              host.Sim().drags[0].items[0].bytes.size() - 8);
    EXPECT_EQ(host.Sim().drags[0].items[0].bytes.rfind("file:///", 0), 0u);
}

TEST(CXFileDrag, TracksFromAMouseEventRecord)
{
    struct SMouseEvent {
        int32_t type = 30;
        float x = 10.9f, y = 20.1f;
        uint32_t modifiers = 2;
    } event;
    DesktopHost host;
    CXFileDrag drag;
    ASSERT_TRUE(drag.SetFile("/tmp/t.mid"));
    EXPECT_EQ(drag.TrackDrag(event), 0);
    ASSERT_EQ(host.Sim().drags.size(), 1u);
    EXPECT_EQ(host.Sim().drags[0].start.x, 10);
    EXPECT_EQ(host.Sim().drags[0].start.y, 20);
    EXPECT_EQ(host.Sim().drags[0].start.modifiers, 2048u);
    // Positions no window has are held at an edge instead of overflowing.
    EXPECT_EQ(drag.TrackDrag(1e30f, -1e30f, 0), 0);
    // Converting 1e30f straight to an int is undefined in C++, so the limit has to be applied
    // before the conversion.
    EXPECT_EQ(host.Sim().drags[1].start.x, 1000000);
    EXPECT_EQ(host.Sim().drags[1].start.y, -1000000);
}

TEST(CXFileDrag, WithoutHostDragsNothingIsAdded)
{
    DesktopHost host;
    // Withheld before the drag is built, since construction is when the pasteboard is created.
    host.Withhold(ZV_SERVICE_DRAG_CREATE);
    CXFileDrag drag;
    EXPECT_FALSE(drag.SetFile("/tmp/a.mid"));
    EXPECT_EQ(drag.TrackDrag(1, 1, 0), -2802);
    EXPECT_TRUE(host.Sim().drags.empty());
}

} // namespace
