// The drum tool through the loaded bundle: its type, instances on a track,
// a render pass and the name the host shows.
#include <gtest/gtest.h>

#include "HostABI/FourCC.h"
#include "HostABI/MessageEntries.h"
#include "HostSim/Host.h"
#include "HostSim/OfflineHost.h"
#include "HostSim/DrumTriggers.h"
#include "HostSim/HostError.h"
#include "HostSim/LoadedBundle.h"
#include "HostSim/OfflineSession.h"
#include "HostSim/WindowLink.h"

using zovud::FourCC;

namespace {

struct DrumWorkstation : ::testing::Test {
    void SetUp() override
    {
        offline.Install(host.Services());
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(48000), 0);
    }
    hostsim::OfflineHost offline;
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
};

TEST_F(DrumWorkstation, TypeMakesTwoChannelInstancesNamedHPX)
{
    const hostsim::TypeInfo* type = host.FindType(FourCC("piA1"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->typeName, "Kelvoy HPX");
    EXPECT_TRUE(type->hasFactory);
    auto first = host.CreateInstance(FourCC("piA1"));
    auto second = host.CreateInstance(FourCC("piA1"));
    EXPECT_EQ(first->NumInputs(), 2);
    EXPECT_EQ(first->NumOutputs(), 2);
    hostsim::OfflineSession session(host, offline, *second);
    std::string name = "Snare";
    EXPECT_EQ(session.AppendNameSuffix(name, 32), 0);
    EXPECT_EQ(name, "Snare HPX");
    first.reset();
    // The second instance renders its selection after the first went.
    session.SetTrack(hostsim::Channels(2, std::vector<float>(4800, 0.5f)));
    ASSERT_EQ(session.Select(1000, 3000, 100, 100), 0);
    ASSERT_EQ(session.RunPass(hostsim::OfflineSession::PassKind::e_render), 0);
    EXPECT_EQ(session.Passes().back().frames, 2200);
    EXPECT_EQ(session.Passes().back().output[1], std::vector<float>(2200, 0.0f));
    session.Idle(3);
    EXPECT_TRUE(offline.tokens.empty());
}

// A host standing in for the window hears the tool's reply before its
// request returns; the entries refuse what they cannot take.
TEST_F(DrumWorkstation, TheHostTalksToTheToolAsItsWindowDoes)
{
    auto tool = host.CreateInstance(FourCC("piA1"));
    hostsim::WindowLink link(*tool);
    std::vector<std::string> heardDuring;
    link.onHeard = [&](const hostsim::WindowMessage& i_message) { heardDuring.push_back(i_message.Name()); };
    link.Send(hostsim::WindowMessage("SendPackageState"));
    EXPECT_EQ(heardDuring, std::vector<std::string>{"PackageState"});
    ASSERT_EQ(link.heard.size(), 1u);
    EXPECT_EQ(link.heard[0].NumberOf("loaded"), 0);
    EXPECT_EQ(link.heard[0].NumberOf("same"), 0);
    EXPECT_TRUE(hostsim::ReadDrumTriggers(*tool).empty());

    const auto send = tool->Bundle().Require<ZvSendToPlugInFn>(ZV_ENTRY_SEND_TO_PLUGIN);
    const std::vector<uint8_t> tooLong(ZV_MAX_MESSAGE_BYTES + 1, 1);
    EXPECT_EQ(send(tool->Handle(), tooLong.data(), uint32_t(tooLong.size())), -7401);
    EXPECT_EQ(send(tool->Handle(), nullptr, 4), -7401);

    // Another product's instance has no trigger list; an older effect has
    // no plug-in object to talk to.
    auto equaliser = host.CreateInstance(FourCC("eqAS"));
    EXPECT_THROW(hostsim::ReadDrumTriggers(*equaliser), hostsim::HostError);
    auto delay = host.CreateInstance(FourCC("wqR1"));
    EXPECT_THROW(hostsim::WindowLink{*delay}, hostsim::HostError);
}

} // namespace
