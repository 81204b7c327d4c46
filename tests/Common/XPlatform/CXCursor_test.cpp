/*
 * Runs the cursor code against a simulated desktop and checks what reaches it: theme cursors, the
 * hide count, warps and living image cursors. A DesktopHost is created at the start of these
 * tests, before the code under test asks for a host service. The last test instead loads the built
 * bundle and looks at its exported symbols.
 */
#include "Common/XPlatform/CXCursor.h"
#include "Common/XPlatform/XCocoaCursor.h"

#include "Platform/HostServices.h"
#include "Support/DesktopHost.h"

#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using zovud::test::DesktopHost;

TEST(CXCursor, KindsShowTheirThemeCursorsAndStoreValidKinds)
{
    DesktopHost host;
    CXCursor cursor(&host);
    EXPECT_EQ(cursor.GetCursor(), 1u);
    EXPECT_TRUE(cursor.IsVisible());

    // Kinds 1 to 16 are stored as given, while 0, 17 and 0xffffffff are stored as 1. Several kinds
    // share theme cursor 0, so the stored kind is checked separately: kind 7 shows 0 but is still
    // read back as 7.
    const struct {
        uint32_t kind;
        int32_t theme;
        uint32_t stored;
    } cases[] = {
        {0, 0, 1},   {1, 0, 1},   {2, 0, 2},   {3, 4, 3},   {4, 5, 4},   {5, 21, 5},
        {6, 17, 6},  {7, 0, 7},   {8, 0, 8},   {9, 5, 9},   {10, 18, 10}, {11, 0, 11},
        {12, 10, 12}, {13, 9, 13}, {14, 8, 14}, {15, 22, 15}, {16, 1, 16}, {17, 0, 1},
        {0xffffffffu, 0, 1},
    };
    // One cursor object serves the whole table, so kind 17 has to replace the stored 16 with 1 and
    // not merely be ignored.
    for (const auto& c : cases) {
        cursor.SetCursor(c.kind);
        EXPECT_EQ(host.Sim().cursor.themeCursor, c.theme) << "kind " << c.kind;
        EXPECT_EQ(cursor.GetCursor(), c.stored) << "kind " << c.kind;
    }
}

TEST(CXCursor, HideAndShowNeverNestTheDesktopCount)
{
    DesktopHost host;
    CXCursor cursor(nullptr);
    cursor.Hide();
    // The second Hide must not reach the desktop's count, or the single Show below would leave the
    // cursor hidden.
    cursor.Hide();
    EXPECT_FALSE(cursor.IsVisible());
    EXPECT_EQ(host.Sim().cursor.hideCount, 1);
    cursor.Show();
    EXPECT_TRUE(cursor.IsVisible());
    EXPECT_TRUE(host.Sim().cursor.Visible());
    // A Show without a matching Hide must not push the count below zero.
    cursor.Show();
    EXPECT_EQ(host.Sim().cursor.hideCount, 0);
}

TEST(CXCursor, WarpsWithinTheWindowThroughTheHost)
{
    DesktopHost host;
    CXCursor cursor(nullptr);
    EXPECT_EQ(cursor.WarpTo(120, -4), 0);
    EXPECT_EQ(host.Sim().cursor.warps, 1);
    EXPECT_EQ(host.Sim().cursor.warpH, 120);
    EXPECT_EQ(host.Sim().cursor.warpV, -4);

    host.Withhold(ZV_SERVICE_WARP_CURSOR);
    // Without the service the caller gets an error code, where a successful warp returns 0.
    EXPECT_EQ(cursor.WarpTo(1, 1), -2802);
    // Without any host the cursor still keeps its own state.
    zovud::SetHostInterface(nullptr);
    cursor.SetCursor(5);
    EXPECT_EQ(cursor.GetCursor(), 5u);
}

TEST(CocoaCursor, ImageCursorsLiveOnTheHost)
{
    DesktopHost host;
    // A 2x2 image in rows of 3 pixels: the copy must drop the padding.
    const uint32_t pixels[6] = {0xff000001, 0xff000002, 0xdeadbeef, 0xff000003, 0xff000004, 0xdeadbeef};
    // The stride is in bytes: 3 pixels of 4 bytes make 12, although the image is 2 pixels wide.
    const ZvImage image{2, 2, 12, pixels};

    ZvImage* copy = CreateNSImageFromCGImage(&image);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width, 2u);
    EXPECT_EQ(copy->stride, 8u);
    EXPECT_EQ(copy->pixels[0], 0xff000001u);
    // With the padding gone, the second row starts at index 2; in the source it starts at index 3.
    EXPECT_EQ(copy->pixels[2], 0xff000003u);
    EXPECT_EQ(copy->pixels[3], 0xff000004u);
    // The caller owns the copy and releases it with free.
    std::free(copy);

    ZvCursor* cursor = CreateCocoaCursor(&image, 1.0f, 1.0f);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(host.Sim().cursor.imageCursorsAlive, 1);
    SetCocoaCursor(cursor);
    EXPECT_NE(host.Sim().cursor.imageCursor, nullptr);
    // The cursor is still being shown when it is released, so the desktop must let go of it too
    // and not keep a dead image.
    ReleaseCocoaCursor(cursor);
    EXPECT_EQ(host.Sim().cursor.imageCursorsAlive, 0);
    EXPECT_EQ(host.Sim().cursor.imageCursor, nullptr);

    // Four pixels need 16 bytes a row, but the stride gives 8; copying would mix up the rows.
    const ZvImage bad{4, 4, 8, pixels};  // rows shorter than the width
    EXPECT_EQ(CreateNSImageFromCGImage(&bad), nullptr);
    EXPECT_EQ(CreateNSImageFromCGImage(nullptr), nullptr);
    EXPECT_EQ(CreateCocoaCursor(nullptr, 0, 0), nullptr);
    ReleaseCocoaCursor(nullptr);
    SetCocoaCursor(nullptr);
}

TEST(CocoaCursor, TheBundleExportsTheCursorFunctions)
{
    const std::string bundle = std::string(ZOVUD_BUNDLE_DIR) + "/Contents/Linux/KelvoyZovud.so";
    // RTLD_NOW resolves function symbols at load time, so an unresolved one fails here with a
    // message and not at a later call.
    void* library = ::dlopen(bundle.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    for (const char* name : {"CreateNSImageFromCGImage", "CreateCocoaCursor", "ReleaseCocoaCursor",
                             "SetCocoaCursor", "HideCocoaCursor", "ShowCocoaCursor"})
        EXPECT_NE(::dlsym(library, name), nullptr) << name;
    // This is the mangled name of CXCursor::Hide().
    EXPECT_EQ(::dlsym(library, "_ZN8CXCursor4HideEv"), nullptr);  // the rest stays inside
    ::dlclose(library);
}

} // namespace
