/*
 * Passes text through ClipboardPutText and ClipboardGetText and compares it with what the
 * simulated host's clipboard holds. Both functions go through the current host interface, so a
 * host has to be in place first; without one, a put is dropped silently and a get returns false. A
 * successful get replaces the output string, a failed one leaves it alone.
 */
#include "Common/XPlatform/XClipboard.h"

#include "Platform/HostServices.h"
#include "Support/DesktopHost.h"

#include <gtest/gtest.h>

namespace {

using zovud::test::DesktopHost;

TEST(Clipboard, TextRoundTripsThroughTheHost)
{
    DesktopHost host;
    ClipboardPutText("Kick 1 & Snare");
    ASSERT_EQ(host.Sim().clipboard.size(), 1u);
    EXPECT_EQ(host.Sim().clipboard[0].flavor, ZV_FLAVOR_PLAIN_TEXT);
    EXPECT_EQ(host.Sim().clipboard[0].bytes, "Kick 1 & Snare");  // no terminator stored

    std::string text;
    ASSERT_TRUE(ClipboardGetText(text));
    EXPECT_EQ(text, "Kick 1 & Snare");

    ClipboardPutText("");
    ASSERT_TRUE(ClipboardGetText(text));
    EXPECT_EQ(text, "");
}

TEST(Clipboard, ReadsAtMost254BytesCutAtTheFirstNul)
{
    DesktopHost host;
    std::string longText;
    // 300 bytes exceed the limit by 46, and the running alphabet would reveal a cut at the wrong
    // end.
    for (int i = 0; i < 300; ++i)
        longText += char('a' + i % 26);
    host.Sim().SetClipboardText(longText);
    std::string text;
    ASSERT_TRUE(ClipboardGetText(text));
    EXPECT_EQ(text, longText.substr(0, 254));

    host.Sim().SetClipboardText(std::string("ab\0cd", 5));
    ASSERT_TRUE(ClipboardGetText(text));
    EXPECT_EQ(text, "ab");
}

TEST(Clipboard, NoTextLeavesTheOutputUnchanged)
{
    DesktopHost host;
    std::string text = "unchanged";
    EXPECT_FALSE(ClipboardGetText(text));  // empty clipboard

    // The clipboard is not empty now, but its one item is no plain text, so the get still fails.
    host.Sim().clipboard = {{"public.png", "\x89PNG"}};
    EXPECT_FALSE(ClipboardGetText(text));
    EXPECT_EQ(text, "unchanged");

    // A clipboard that does not open changes nothing.
    host.Sim().clipboardAvailable = false;
    ClipboardPutText("lost");
    EXPECT_EQ(host.Sim().clipboard[0].flavor, "public.png");
    EXPECT_FALSE(ClipboardGetText(text));

    // Takes the host away altogether, a step beyond a clipboard that refuses to open.
    zovud::SetHostInterface(nullptr);
    ClipboardPutText("nowhere");
    EXPECT_FALSE(ClipboardGetText(text));
    EXPECT_EQ(text, "unchanged");
}

} // namespace
