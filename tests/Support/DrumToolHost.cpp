/*
 * Runs the drum tool inside the test program: SetUp installs the simulated services, then opens
 * the linked-in bundle through OpenLinked, and TearDown unloads it. Make then creates an instance,
 * its offline session and a typed pointer to its process.
 */
#include "Support/DrumToolHost.h"

#include "HostABI/FourCC.h"
#include "HostLibrary/CreateProcessGroup.h"
#include "HostLibrary/PlugInLibrary.h"

namespace kbxtest {

namespace {

int32_t OpenLinked(const ZvHostInterface* i_host, ZvBundleInterface* o_bundle)
{
    return zovud::OpenPlugIn(i_host, o_bundle, &CreateProcessGroup, zovud::BundleRef{"/no/bundle/needed"});
}

int32_t CloseLinked()
{
    return zovud::ClosePlugIn();
}

} // namespace

hostsim::Channels FlatTrack(size_t i_frames, float i_level)
{
    return hostsim::Channels{std::vector<float>(i_frames, i_level), std::vector<float>(i_frames, -i_level / 2)};
}

void DrumToolHost::SetUp()
{
    // Configure runs first, so a derived fixture can still affect what the load sees.
    Configure();
    tokenServer.Install(host.Services());
    offline.Install(host.Services());
    desktop.BindContext(&host.Services());
    host.Services().Chain([this](const char* i_name) { return desktop.Lookup(i_name); });
    host.UseCriticalSections(false);
    ASSERT_NO_THROW(host.LoadLinked(&OpenLinked, &CloseLinked));
    ASSERT_EQ(host.SetSampleRate(44100), 0);
}

void DrumToolHost::TearDown()
{
    host.Unload();
}

DrumTool DrumToolHost::Make()
{
    DrumTool tool;
    tool.instance = host.CreateInstance(zovud::FourCC("piA1"));
    tool.session = std::make_unique<hostsim::OfflineSession>(host, offline, *tool.instance);
    // The handle is opaque, so it is first read as the base class; dynamic_cast then gives null
    // for another process type.
    tool.process = dynamic_cast<CKBXAudioSuite*>(reinterpret_cast<CEffectProcess*>(tool.instance->Handle()));
    return tool;
}

} // namespace kbxtest
