#include "Platform/HostDesktop.h"

#include "Support/DesktopHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zovud::test::DesktopHost;

// A save goes where the host says it goes for the path its dialog answered
// (the host's own file, of any length), and to the path itself for every
// other path, or when the host does not offer to say.
TEST(HostDesktop, ASaveGoesWhereTheHostSaysOrToItsOwnPath)
{
    DesktopHost host;
    const std::string longer = "/staged/" + std::string(300, 'x') + ".hpx";
    host.Sim().saveDestinations["/music/kit.hpx"] = "/music/.kit.hpx.abc123";
    host.Sim().saveDestinations["/music/long.hpx"] = longer;
    EXPECT_EQ(zovud::desktop::SaveDestination("/music/kit.hpx"), "/music/.kit.hpx.abc123");
    EXPECT_EQ(zovud::desktop::SaveDestination("/music/long.hpx"), longer);
    EXPECT_EQ(zovud::desktop::SaveDestination("/music/other.hpx"), "/music/other.hpx");
    EXPECT_EQ(zovud::desktop::SaveDestination("/music/./kit.hpx"), "/music/./kit.hpx");
    host.Withhold(ZV_SERVICE_SAVE_DESTINATION);
    EXPECT_EQ(zovud::desktop::SaveDestination("/music/kit.hpx"), "/music/kit.hpx");
}

} // namespace
