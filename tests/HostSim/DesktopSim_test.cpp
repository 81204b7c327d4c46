/*
 * Exercises a simulated desktop that answers clipboard, dialog and alert requests without a user.
 * Services are looked up by name and find their object through the bound context. Scripted answers
 * wait in order, and each request takes the next one, so the order of script lines decides what a
 * caller sees.
 */
#include "HostSim/DesktopSim.h"

#include <gtest/gtest.h>

namespace {

using zovud::hostsim::DesktopSim;

// The services come back by name and act on the object bound to the context
// they are called with, so a host can chain the lookup into its own table.
TEST(DesktopSim, ServicesReachTheObjectBoundToTheHostContext)
{
    DesktopSim sim;
    int hostObject = 0;
    // Binding replaces the earlier context, so the object's own address stops working, as the
    // failed put below shows.
    sim.BindContext(&hostObject);
    auto put = reinterpret_cast<ZvClipboardPutTextFn>(sim.Lookup(ZV_SERVICE_CLIPBOARD_PUT_TEXT));
    ASSERT_NE(put, nullptr);
    EXPECT_EQ(put(&hostObject, "abc", 3), ZV_DESKTOP_OK);
    EXPECT_EQ(sim.ClipboardText(), "abc");
    EXPECT_EQ(put(&sim, "zzz", 3), ZV_DESKTOP_FAILED);  // no longer bound to itself
    EXPECT_EQ(sim.Lookup("Desktop.Nothing"), nullptr);
    EXPECT_EQ(sim.Lookup(nullptr), nullptr);
    for (const char* name : {ZV_SERVICE_CLIPBOARD_GET_TEXT, ZV_SERVICE_DRAG_CREATE, ZV_SERVICE_DRAG_RELEASE,
                             ZV_SERVICE_DRAG_PUT_ITEM, ZV_SERVICE_DRAG_TRACK, ZV_SERVICE_RUN_FILE_DIALOG,
                             ZV_SERVICE_SAVE_DESTINATION, ZV_SERVICE_RUN_ALERT, ZV_SERVICE_SET_THEME_CURSOR, ZV_SERVICE_HIDE_CURSOR,
                             ZV_SERVICE_SHOW_CURSOR, ZV_SERVICE_WARP_CURSOR,
                             ZV_SERVICE_CREATE_IMAGE_CURSOR, ZV_SERVICE_RELEASE_IMAGE_CURSOR,
                             ZV_SERVICE_SET_IMAGE_CURSOR, ZV_SERVICE_REVEAL_FILE, ZV_SERVICE_OPEN_URL})
        EXPECT_NE(sim.Lookup(name), nullptr) << name;
}

TEST(DesktopSim, CommandLineScripts)
{
    DesktopSim sim;
    std::string error;
    EXPECT_TRUE(sim.Script("dialog=/s/kick.wav", &error));
    // Adds a second path to the answer queued just before, so the two lines make one dialog answer
    // with two files. The cancel after it is an answer of its own.
    EXPECT_TRUE(sim.Script("dialog+=/s/snare.wav", &error));
    EXPECT_TRUE(sim.Script("dialog=cancel", &error));
    EXPECT_TRUE(sim.Script("alert=yes", &error));
    EXPECT_TRUE(sim.Script("alert=cancel", &error));

    auto first = sim.NextDialogAnswer();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->paths, (std::vector<std::string>{"/s/kick.wav", "/s/snare.wav"}));
    EXPECT_EQ(sim.NextDialogAnswer()->status, ZV_DESKTOP_CANCELLED);
    // Two answers were queued and both are taken, so a third request gets an empty result.
    EXPECT_FALSE(sim.NextDialogAnswer());
    // The alert answer holds its button number second: yes gives 1 and cancel gives 2.
    EXPECT_EQ(sim.NextAlertAnswer()->second, 1);
    EXPECT_EQ(sim.NextAlertAnswer()->second, 2);

    // The appending form worked above, but by now the dialog answers are used up and there is none
    // to extend. The others lack a value or use an unknown word or key.
    for (const char* bad : {"dialog", "dialog=", "dialog+=/x", "alert=maybe", "window=1"}) {
        // Cleared each round, so a message left by the previous bad script cannot satisfy the
        // check.
        error.clear();
        EXPECT_FALSE(sim.Script(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

} // namespace
