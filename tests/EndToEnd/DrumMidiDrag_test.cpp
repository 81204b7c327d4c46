// The drum tool's MIDI drag through the loaded bundle: after an analysis of
// a synthetic snare track started from the window's ANALYZE button, a click
// on " MIDI drag & drop" writes "HPX.mid" into the session folder, hands the
// host's drag service that file, and shows it on the desktop; the file read
// back holds one note at each snare hit. A host that closes the editor while
// the drag runs leaves the instance working.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "HostABI/EditorEntries.h"
#include "HostABI/FourCC.h"
#include "HostSim/DesktopSim.h"
#include "HostSim/EditorWindow.h"
#include "HostSim/Host.h"
#include "HostSim/LoadedBundle.h"
#include "HostSim/OfflineHost.h"
#include "HostSim/OfflineSession.h"
#include "HostSim/TokenServer.h"
#include "Support/SyntheticDrumTrack.h"
#include "tests/PQM/Source/KbxSmfReader.h"

namespace {

namespace fs = std::filesystem;

// Window pixels of the compact window's buttons.
constexpr int32_t c_analyzeX = 18 + 971, c_analyzeY = 47 + 199;
constexpr int32_t c_midiDragX = 920 + 40, c_midiDragY = 8 + 11;

struct DrumMidiDrag : ::testing::Test {
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("zovud-mididrag-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Session");
        tokens.Install(host.Services());
        offline.Install(host.Services());
        desktop.BindContext(&host.Services());
        host.Services().Chain([this](const char* i_name) { return desktop.Lookup(i_name); });
        ASSERT_NO_THROW(host.Load());
        ASSERT_EQ(host.SetSampleRate(44100), 0);
        instance = host.CreateInstance(zovud::FourCC("piA1"));
        session = std::make_unique<hostsim::OfflineSession>(host, offline, *instance);

        drumtrack::SGroove groove;
        groove.m_bars = 2;
        groove.m_ghosts = false;
        track = drumtrack::MakeGroove(groove);
        ASSERT_EQ(session->SetSessionFolder((folder / "Session").string() + "/"), 0);
        window = std::make_unique<hostsim::EditorWindow>(host, *instance, &tokens);
        window->Idle(2);
        // The selection reaches the open window as its range.
        session->SetTrack(hostsim::Channels{track.m_left, track.m_right});
        ASSERT_EQ(session->Select(0, track.Frames()), 0);
        window->Idle(2);
    }
    void TearDown() override
    {
        window.reset();
        session.reset();
        instance.reset();
        host.Unload();
        fs::remove_all(folder);
    }
    void Analyse()
    {
        window->Click(c_analyzeX, c_analyzeY);
        for (int i = 0; i < 40 && offline.PendingTokens(instance->Handle()) > 0; ++i)
            session->Idle();
        window->Idle(5);
    }

    fs::path folder;
    hostsim::Host host{ZOVUD_BUNDLE_DIR};
    hostsim::TokenServer tokens;
    hostsim::OfflineHost offline;
    zovud::hostsim::DesktopSim desktop;
    std::unique_ptr<hostsim::Instance> instance;
    std::unique_ptr<hostsim::OfflineSession> session;
    std::unique_ptr<hostsim::EditorWindow> window;
    drumtrack::STrack track;
};

TEST_F(DrumMidiDrag, AClickExportsTheSessionFoldersFileDragsItAndShowsIt)
{
    window->Click(c_midiDragX, c_midiDragY);
    EXPECT_TRUE(desktop.drags.empty()) << "no trigger yet: the button is disabled";

    Analyse();
    ASSERT_FALSE(session->Passes().empty()) << "the analysis ran";
    window->Click(c_midiDragX, c_midiDragY);
    const fs::path file = folder / "Session" / "HPX.mid";
    ASSERT_TRUE(fs::is_regular_file(file));
    ASSERT_EQ(desktop.drags.size(), 1u);
    ASSERT_EQ(desktop.drags[0].items.size(), 1u);
    EXPECT_EQ(desktop.drags[0].items[0].flavor, ZV_FLAVOR_FILE_URL);
    EXPECT_EQ(desktop.drags[0].items[0].bytes, "file://" + file.string());
    EXPECT_EQ(desktop.drags[0].start.right - desktop.drags[0].start.left, 40);
    // The release inside the button was a click: the file is shown too.
    EXPECT_EQ(desktop.reveals, std::vector<std::string>{file.string()});

    std::ifstream in(file, std::ios::binary);
    kbxtest::CSmfReader reader(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    const kbxtest::SParsedFile parsed = reader.Parse();
    ASSERT_TRUE(parsed.ok) << parsed.error;
    std::vector<uint64_t> onsets;
    for (const kbxtest::SParsedNote& note : parsed.notes)
        if (note.velocity > 0)
            onsets.push_back(note.tick);
    const std::vector<int64_t> hits = track.PositionsOf(drumtrack::EDrum::e_snare);
    ASSERT_EQ(onsets.size(), hits.size());
    // 120 beats a minute until the host says otherwise: a quarter note is
    // half a second.
    for (size_t i = 0; i < hits.size(); ++i) {
        const double seconds = double(onsets[i]) / double(parsed.division) * 0.5;
        EXPECT_NEAR(seconds, double(hits[i]) / 44100.0, 0.02) << i;
    }
}

TEST_F(DrumMidiDrag, TheHostClosingTheEditorDuringTheDragLeavesTheInstanceWorking)
{
    Analyse();
    const auto close = instance->Bundle().Require<ZvCloseEditorFn>(ZV_ENTRY_CLOSE_EDITOR);
    desktop.duringDrag = [&]() { EXPECT_EQ(close(instance->Handle()), 0); };
    try {
        window->Click(c_midiDragX, c_midiDragY);
    } catch (const std::exception& i_error) {
        // The simulated window redraws after the click: no editor is left.
        EXPECT_NE(std::string(i_error.what()).find("draw"), std::string::npos) << i_error.what();
    }
    desktop.duringDrag = nullptr;
    EXPECT_EQ(desktop.drags.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(folder / "Session" / "HPX.mid"));
    // A new editor opens and drags again.
    window.reset();
    window = std::make_unique<hostsim::EditorWindow>(host, *instance, &tokens);
    window->Idle(2);
    window->Click(c_midiDragX, c_midiDragY);
    EXPECT_EQ(desktop.drags.size(), 2u);
}

} // namespace
