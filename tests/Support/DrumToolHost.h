#pragma once
// A workstation for the drum tool's process, with the bundle linked into the
// test program so tests can reach each instance's objects: the offline
// services, a token server behind them, the simulated desktop for alerts,
// the DirectMIDI service when asked for.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HostSim/DesktopSim.h"
#include "HostSim/Host.h"
#include "HostSim/OfflineHost.h"
#include "HostSim/OfflineSession.h"
#include "HostSim/TokenServer.h"
#include "PQM/Source/CKBX.h"
#include "PQM/Source/CKBXAlgorithm.h"
#include "PQM/Source/Offline/CKBXAudioSuite.h"
#include "PQM/Source/Window/CKBXUI.h"
#include "PQM/Source/Waveform/IZebDataSource.h"

namespace kbxtest {

// A stereo source whose value at a position tells where it came from:
// position on channel 0, position + 100000 on channel 1.
class CPositionSource : public IZebDataSource {
public:
    int32_t GetSampleRate() override { return 44100; }
    ZebDataBounds GetRange() override { return ZebDataBounds{0, 1000000}; }
    double GetValue(int64_t i_position, int32_t i_channel) override
    {
        return double(i_position) + (i_channel == 1 ? 100000.0 : 0.0);
    }
};

// One instance of the tool on its track (the session goes first).
struct DrumTool {
    std::unique_ptr<hostsim::OfflineSession> session;
    std::unique_ptr<hostsim::Instance> instance;
    CKBXAudioSuite* process = nullptr;

    CKBX& PlugIn() const { return *process->Context().plugIn; }
    CKBXAlgorithm& Algorithm() const { return *process->Context().algorithm; }
    CKBXUI& Window() const { return *process->Context().ui; }
    const void* Handle() const { return instance->Handle(); }
};

// A track of i_frames frames: channel 0 at i_level, channel 1 at -i_level/2.
hostsim::Channels FlatTrack(size_t i_frames, float i_level);

class DrumToolHost : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Before SetUp loads the bundle.
    virtual void Configure() {}

    DrumTool Make();
    // Runs idle ticks until the tool's run is over (at most i_limit).
    void RunToEnd(DrumTool& io_tool, int32_t i_limit = 20)
    {
        for (int32_t i = 0; i < i_limit && offline.PendingTokens(io_tool.Handle()) > 0; ++i)
            io_tool.session->Idle();
    }

    hostsim::Host host{"/no/bundle/needed"};
    hostsim::TokenServer tokenServer;
    hostsim::OfflineHost offline;
    zovud::hostsim::DesktopSim desktop;
};

} // namespace kbxtest
