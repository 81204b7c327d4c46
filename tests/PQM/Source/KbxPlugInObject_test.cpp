// The drum tool's plug-in object inside its process, driven by the simulated
// workstation: the controls the host sees, the window's requests and the
// notifications it hears, and the controls, settings and samples chunks
// saved, restored, compared and damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Common/QGfx/EpMessage.h"
#include "Common/QPlugIn/CQPlugInShell.h"
#include "Common/XPlatform/CXPrefs.h"
#include "HostABI/FourCC.h"
#include "HostSim/ControlInfo.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/StateChunks.h"
#include "PQM/Source/Chunks/KbxChunkHeader.h"
#include "PQM/Source/KbxMessages.h"
#include "PQM/Source/Chunks/KbxSamplesChunk.h"
#include "PQM/Source/Chunks/KbxSettingsChunk.h"
#include "Support/DesktopHost.h"
#include "Support/DrumToolHost.h"
#include "Support/SyntheticDrumTrack.h"

using kbxtest::DrumTool;
using zovud::FourCC;
using Message = EpMessage<4096>;

namespace {

// Fixture for one drum tool in its simulated workstation. A test makes a tool, bare or with an
// analysed selection, sends window requests through Request, lets posted edits land with Settle,
// and then reads what the window heard or the controls' value texts.
class DrumPlugIn : public kbxtest::DrumToolHost {
protected:
    // A selection with hits, analysed: the trigger list has its ranges.
    DrumTool Analysed()
    {
        DrumTool tool = Make();
        // The length matches the selection below, and the three hits at 10000, 40000 and 70000 lie
        // inside it.
        const drumtrack::STrack track = drumtrack::RenderHits(
            44100, 88200,
            {{drumtrack::EDrum::e_snare, 10000, 0.0}, {drumtrack::EDrum::e_snare, 40000, -12.0},
             {drumtrack::EDrum::e_kick, 70000, -6.0}},
            -60.0, 5);
        tool.session->SetTrack(hostsim::Channels{track.m_left, track.m_right});
        EXPECT_EQ(tool.session->Select(0, 88200), 0);
        // Cleared after the selection and before the start, so that what a test reads afterwards
        // comes from the analysis.
        tool.Window().GetHeardMessages().clear();
        tool.process->StartAnalysis(CKBXAudioSuite::e_analyse);
        RunToEnd(tool);
        // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that
        // returns a value. The caller goes on even if this fails.
        EXPECT_EQ(tool.PlugIn().GetAnalysesFinished(), 1);
        return tool;
    }
    // Sent as the window sends it: through its UI shell to the plug-in
    // object.
    static void Request(DrumTool& io_tool, Message i_message) { io_tool.process->DeliverMessageToPlugIn(i_message); }
    // The workstation's idle: user edits the instance posted are set.
    void Settle(DrumTool& io_tool)
    {
        // A control read straight after a request may still show its old value, because the posted
        // edit is applied only when the workstation idles. Call this before reading controls.
        for (uint32_t tick = 0; tick < 3; ++tick)
            tokenServer.Idle(*io_tool.instance, tick);
    }
    static Message Named(const char* i_name)
    {
        Message message;
        message.SetName(i_name);
        return message;
    }
    static std::vector<std::string> HeardNames(DrumTool& io_tool)
    {
        // Holds what the window heard since its list was last cleared, so clear the list first
        // where an exact comparison is meant.
        std::vector<std::string> names;
        for (Message& message : io_tool.Window().GetHeardMessages())
            names.push_back(message.GetString("\x07\x06\x02"));
        return names;
    }
    // Each control's value text, by host number.
    static std::vector<std::string> Texts(DrumTool& io_tool)
    {
        // Host numbers start at 1 and the vector at 0, so the text of control 4 is at index 3.
        // Comparing texts instead of raw values lets differences too small to be displayed pass.
        hostsim::InstanceControls controls(*io_tool.instance);
        std::vector<std::string> texts;
        for (int32_t number = 1; number <= controls.Count(); ++number)
            texts.push_back(controls.ValueText(number, controls.Value(number)));
        return texts;
    }
};

TEST_F(DrumPlugIn, TheHostSeesTheTwentyThreeControls)
{
    // In host order: row k describes control number k + 1. The order matters beyond this test,
    // because others address controls by number. The ids have four characters, so "pad " needs its
    // trailing space.
    const struct {
        const char* id;
        const char* name;
        const char* kind;  // as the host names them: two-step lists are switches
        int32_t steps;
        const char* defaultText;
    } rows[] = {
        {"page", "Page", "list", 5, "Timeline"},
        {"sens", "Sensitivity", "continuous", 11, "1.0"},
        {"thrs", "Loudness", "continuous", 11, "1.0"},
        {"corr", "Filtering", "continuous", 11, "1.0"},
        {"comp", "Trigger Compression", "continuous", 11, "0.5"},
        {"loud", "Trigger Level", "continuous", 11, "0.6"},
        {"zoom", "Vertical Zoom", "continuous", 11, "0.0"},
        {"svht", "Samples View Height", "list", 6, "0"},
        {"midi", "MIDI Note", "list", 128, "C1"},
        {"dlen", "Min Detection Length", "continuous", 1001, "16m"},
        {"alin", "MIDI Alignment", "switch", 2, "SESSION START"},
        {"pbar", "Progress Bar", "continuous", 11, "0.0"},
        {"xxxx", "Expert", "switch", 2, "Off"},
        {"gate", "Gate", "continuous", 11, "0.0"},
        {"layr", "Layer", "continuous", 11, "0.0"},
        {"plsm", "Play Sample", "switch", 2, "AUDITION"},
        {"pmod", "Playback Mode", "switch", 2, "RANDOM"},
        {"xfad", "Layer Blending", "switch", 2, "OFF"},
        {"ints", "Interval Spacing", "switch", 2, "NORMALIZED"},
        {"voic", "Voicing", "switch", 2, "CHOKE"},
        {"wtdr", "Wet / Dry", "continuous", 11, "1.0"},
        {"pad ", "Pad", "list", 3, "0 dB"},
        {"pinv", "Phase Invert", "switch", 2, "OFF"},
    };
    DrumTool tool = Make();
    const std::vector<hostsim::ControlInfo> controls = hostsim::DescribeControls(*tool.instance);
    // Must stop the test on a mismatch, since the loop below indexes rows by the number of
    // controls found.
    ASSERT_EQ(controls.size(), std::size(rows));
    for (size_t k = 0; k < controls.size(); ++k) {
        SCOPED_TRACE(rows[k].name);
        EXPECT_EQ(zovud::FourCCToString(controls[k].id), rows[k].id);
        EXPECT_EQ(controls[k].name, rows[k].name);
        EXPECT_EQ(controls[k].kind, rows[k].kind);
        EXPECT_EQ(controls[k].steps, rows[k].steps);
        EXPECT_EQ(controls[k].defaultText, rows[k].defaultText);
    }
    hostsim::InstanceControls host(*tool.instance);
    // The largest raw value selects the last step. With 128 steps that is note 127, ten octaves
    // and 7 semitones above note 0, which is G8 in the numbering where note 36 is C1.
    EXPECT_EQ(host.ValueText(9, 0x7FFFFFFF), "G8") << "the last MIDI note";
    EXPECT_EQ(host.ValueText(1, 0x7FFFFFFF), "Config.");
}

TEST_F(DrumPlugIn, ExpertPreferenceSetsTheDefaultAndTheWindowsStrip)
{
    // -1 stands for a preference that was never stored, which must behave as off.
    for (const int expert : {-1, 1}) {
        SCOPED_TRACE(expert);
        zovud::test::TempFolder config;
        // Points the preferences at an empty folder for this round only, so neither the user's own
        // settings nor the other round can influence the result. It has to be in place before the
        // preference is written and the tool is made.
        zovud::test::ScopedEnv env("XDG_CONFIG_HOME", config.Path());
        if (expert >= 0) {
            ASSERT_TRUE(CXPrefs().SetInt(e_kelvoyID_kbx, "Expert", expert));
        }
        DrumTool tool = Make();
        hostsim::InstanceControls controls(*tool.instance);
        const int32_t number = controls.FindByID(FourCC("xxxx"));
        EXPECT_EQ(controls.ValueText(number, controls.Value(number)), expert == 1 ? "On" : "Off");
        // Without this flag a window that heard no such message would let the loop pass with
        // nothing checked.
        bool found = false;
        for (Message& message : tool.Window().GetHeardMessages())
            if (message.IsNamed(KbxMessages::c_expertDisplay)) {
                found = true;
                // The fallback is true, so in the round that expects false a missing entry fails
                // instead of passing as false.
                EXPECT_EQ(message.GetBool("show", true), expert == 1);
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(DrumPlugIn, AnAnalysisEndsInItsThreeNotificationsInOrder)
{
    DrumTool tool = Analysed();
    const std::vector<std::string> names = HeardNames(tool);
    // Guards the iterator arithmetic below: end() - 3 is valid only with three or more entries.
    ASSERT_GE(names.size(), 3u);
    // Only the tail is compared; an analysis may send other messages before it.
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"ProcessingFinished", "NormalizeZoom", "DetectedPolarity"}));
}

// Each reply is there when the request's send returns.
TEST_F(DrumPlugIn, RequestsAreAnsweredBeforeTheirSendReturns)
{
    DrumTool tool = Make();
    tool.process->SetSessionFolder("/sessions/one/Settings");
    tool.Window().GetHeardMessages().clear();
    Request(tool, Named("SessionSettingsFolder"));
    // Read without any idle in between, so a reply that waited for the workstation's next tick
    // would be missing here.
    ASSERT_EQ(HeardNames(tool), (std::vector<std::string>{"SessionSettingsFolder"}));
    EXPECT_EQ(tool.Window().GetHeardMessages().back().GetString("path"), "/sessions/one/Settings");

    Request(tool, Named("SendPackageState"));
    // The list was not cleared before this request, hence the last entry. The reference points
    // into the window's list, so use it before that list changes.
    Message& state = tool.Window().GetHeardMessages().back();
    ASSERT_TRUE(state.IsNamed("PackageState"));
    // The fallback is the opposite of the expected value, so an entry missing from the reply fails
    // the check.
    EXPECT_EQ(state.GetBool("loaded", true), false);
    EXPECT_EQ(state.GetBool("same", true), false);

    // An empty folder gets no reply.
    tool.process->SetSessionFolder("");
    tool.Window().GetHeardMessages().clear();
    Request(tool, Named("SessionSettingsFolder"));
    EXPECT_TRUE(HeardNames(tool).empty());
}

TEST_F(DrumPlugIn, NamesMatchExactlyAndOtherEntriesDoNotMatter)
{
    for (const char* name : {"analyze", "ANALYZE", "Analyze "}) {
        // A fresh tool for each spelling, so a token queued by one name cannot be counted for the
        // next.
        DrumTool tool = Make();
        tool.session->SetTrack(kbxtest::FlatTrack(5000, 0.2f));
        // With a track and a selection in place, the name is the only thing that can keep the
        // analysis from being queued.
        ASSERT_EQ(tool.session->Select(0, 5000), 0);
        Request(tool, Named(name));
        EXPECT_EQ(offline.PendingTokens(tool.Handle()), 0u) << name;
    }
    DrumTool tool = Make();
    tool.session->SetTrack(kbxtest::FlatTrack(5000, 0.2f));
    ASSERT_EQ(tool.session->Select(0, 5000), 0);
    // The counter-check: the same track and selection with the exact name do queue one token, so
    // the zeros above come from the spelling. The two extra entries must not get in the way.
    Message analyze = Named("Analyze");
    analyze.AddInt32("set", 3);
    analyze.AddString("path", "/x");
    Request(tool, analyze);
    EXPECT_EQ(offline.PendingTokens(tool.Handle()), 1u);
}

// Entries of another type read as their defaults: the layer control goes
// to 0, the package path becomes "<null>".
TEST_F(DrumPlugIn, MistypedEntriesReadAsTheirDefaults)
{
    DrumTool tool = Make();
    hostsim::InstanceControls controls(*tool.instance);
    const int32_t layer = controls.FindByID(FourCC("layr"));
    Message set = Named("SetLayerControl");
    // The control starts at 0.0, so it is moved to 0.7 first. Otherwise the mistyped request's 0.0
    // could not be told from a request that was ignored.
    set.AddFloat("value", 0.7f);
    Request(tool, set);
    Settle(tool);
    EXPECT_EQ(controls.ValueText(layer, controls.Value(layer)), "0.7");

    Message mistyped = Named("SetLayerControl");
    mistyped.AddInt32("value", 1);
    Request(tool, mistyped);
    Settle(tool);
    EXPECT_EQ(controls.ValueText(layer, controls.Value(layer)), "0.0");

    Message path = Named("SetPackagePath");
    path.AddString("package", "/packages/kit.hpx");
    // Needs no Settle, unlike the control: the path is kept in the plug-in object itself and does
    // not pass through the host.
    Request(tool, path);
    EXPECT_EQ(tool.PlugIn().GetPackagePath(), "/packages/kit.hpx");
    Message mistypedPath = Named("SetPackagePath");
    mistypedPath.AddUInt32("package", 7);
    Request(tool, mistypedPath);
    EXPECT_EQ(tool.PlugIn().GetPackagePath(), "<null>");
}

// A MIDI export request without a path writes nothing and says so; with
// one it writes the file and answers "Exported".
TEST_F(DrumPlugIn, MidiExportNeedsAPath)
{
    // The same analysed tool serves both rounds, so the path is the only difference between them.
    DrumTool tool = Analysed();
    zovud::test::TempFolder folder;
    for (const bool withPath : {false, true}) {
        SCOPED_TRACE(withPath);
        Message request = Named("ExportMIDI");
        if (withPath)
            request.AddString("path", folder.File("HPX.mid"));
        // Both records are emptied for each round, so the exact counts below belong to this
        // request.
        tool.Window().GetHeardMessages().clear();
        desktop.alerts.clear();
        Request(tool, request);
        EXPECT_EQ(HeardNames(tool), withPath ? std::vector<std::string>{"Exported"} : std::vector<std::string>{});
        EXPECT_EQ(desktop.alerts.size(), withPath ? 0u : 1u);
    }
    // A missing path entry reads as the text "<null>", which is a usable file name. This makes
    // sure that it was not taken for one.
    EXPECT_FALSE(std::filesystem::exists("<null>"));
}

// Every control saved in 'elck' comes back, the detection settings through
// the trigger list's thresholds in the same analysed range.
// What the plug-in object tells its shell it is.
TEST_F(DrumPlugIn, TheObjectIdentifiesItselfToItsShell)
{
    DrumTool tool = Make();
    const CQPlugInShell* shell = tool.process->GetPlugInShell();
    ASSERT_NE(shell, nullptr);
    EXPECT_STREQ(shell->GetMakerName(), "Kelvoy Plugins Inc.");
    EXPECT_STREQ(shell->GetProductName(), "Kelvoy HPX");
    EXPECT_EQ(zovud::FourCCToString(shell->GetProductCode()), "zeb0");
    EXPECT_EQ(shell->GetVersion(), (IQPlugInShellInterface::Version{2, 0, 5512}));
}

// A samples chunk damaged inside its body, restored: the entries before the
// damage make the map, and the restore notes say what happened.
TEST_F(DrumPlugIn, ADamagedSamplesChunkKeepsTheEntriesBeforeTheDamageAndSaysSo)
{
    DrumTool tool = Make();
    std::vector<uint8_t> chunk;
    ASSERT_TRUE(BuildSamplesChunk({SKbxLoadedSample{0, 0, 3, "/kits/a.wav", ""},
                                   SKbxLoadedSample{1, 0, 0, "/kits/b.wav", ""}},
                                  chunk)
                    .IsSuccess());
    // The second entry's set byte (record bytes 12..15, big-endian) names set 9.
    const size_t second = 56 + std::strlen("/kits/a.wav") + 1 + 84 + std::strlen("/kits/b.wav") + 1;
    // Each path with its terminating zero comes before its 84-byte record, so the second record
    // starts at 56 + 12 + 84 + 12 = 164 and the byte changed is 179. It is the low byte of a
    // big-endian word, so the word reads as 9.
    chunk[second + 15] = 9;
    // Drops earlier notes, so the single note expected below belongs to this restore.
    tool.process->ClearChunkReport();
    // The status is 0 although an entry is damaged: the restore counts as done, and only the notes
    // tell of the loss.
    ASSERT_EQ(tool.process->SetChunk(c_kbxSamplesChunkType, chunk.data(), uint32_t(chunk.size())), 0);
    const KbxSamplesChunkMap& map = tool.PlugIn().GetSamplesChunkMap();
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.count("/kits/a.wav"), 1u);
    ASSERT_EQ(tool.process->GetChunkNotes().size(), 1u);
    // Looks for the one sentence that states the count, so the rest of the note can be reworded
    // freely.
    EXPECT_NE(tool.process->GetChunkNotes()[0].find("The 1 entry before it is kept."), std::string::npos)
        << tool.process->GetChunkNotes()[0];
}

TEST_F(DrumPlugIn, ControlsChunkRoundTripRestoresEveryControl)
{
    // An analysed tool is needed because the detection settings are restored through thresholds
    // placed in the analysed range.
    DrumTool tool = Analysed();
    hostsim::InstanceControls controls(*tool.instance);
    ASSERT_EQ(controls.Count(), 23);
    // Every control one step or a few tenths away from its default.
    for (int32_t number = 1; number <= controls.Count(); ++number) {
        const int32_t steps = controls.NumSteps(number);
        const int32_t value = controls.Default(number);
        // Picks a raw value that differs from the default in each case. A continuous control goes
        // to a third of a positive default, otherwise to 0x3FFFFFFF; a discrete one goes to 0, or
        // to the maximum if its default is 0.
        const int32_t other = controls.IsContinuous(number) ? (value > 0 ? value / 3 : 0x7FFFFFFF / 2)
                                                            : (value == 0 ? 0x7FFFFFFF : 0);
        ASSERT_EQ(controls.SetValue(number, other), 0) << number << " of " << steps;
    }
    std::vector<std::string> saved = Texts(tool);
    EXPECT_EQ(tool.PlugIn().GetMidiAlignment(), 1u);
    hostsim::StateChunk chunk;
    ASSERT_EQ(hostsim::SaveChunk(*tool.instance, FourCC("elck"), &chunk), 0);

    // Back to the defaults, so that the restore has something to change. The check that the texts
    // differ from the saved ones confirms it.
    for (int32_t number = 1; number <= controls.Count(); ++number)
        ASSERT_EQ(controls.SetValue(number, controls.Default(number)), 0);
    ASSERT_NE(Texts(tool), saved);
    // Cleared so that the flag checked below can only have been set by the restore that follows.
    tool.process->ClearSettingsRestored();
    ASSERT_EQ(hostsim::RestoreChunk(*tool.instance, chunk), 0);
    // The restored values come back as posted edits, so the texts are complete only after the
    // workstation's idle.
    Settle(tool);
    // Filtering places its threshold in the similarity range, which only a
    // learnt drum gives: without one it comes back at its default.
    saved[3] = "1.0";
    EXPECT_EQ(Texts(tool), saved);
    EXPECT_TRUE(tool.process->WereSettingsRestored());
    EXPECT_EQ(tool.PlugIn().GetMidiAlignment(), 1u) << "the restored step reached the plug-in object";
    bool matches = false;
    ASSERT_EQ(hostsim::CompareChunk(*tool.instance, chunk, &matches), 0);
    EXPECT_TRUE(matches);
    ASSERT_EQ(controls.SetValue(controls.FindByID(FourCC("thrs")), controls.Default(2)), 0);
    // The flag still holds true from the comparison before, so the false expected next has to be
    // written by this call.
    ASSERT_EQ(hostsim::CompareChunk(*tool.instance, chunk, &matches), 0);
    EXPECT_FALSE(matches);
}

TEST_F(DrumPlugIn, SettingsAndSamplesChunksThroughTheConnector)
{
    DrumTool tool = Make();
    IConnectorHack& connector = *tool.process;
    int64_t size = 0;
    ASSERT_EQ(connector.GetSettingsChunkSize(c_kbxSamplesChunkType, &size), 0);
    EXPECT_EQ(size, 56) << "no samples: the header alone";
    // Filled with a non-zero pattern, so the header words checked below must really have been
    // written.
    std::vector<uint8_t> samples(size_t(size), 0xEE);
    ASSERT_EQ(connector.GetSettingsChunk(c_kbxSamplesChunkType, samples.data(), true), 0);
    EXPECT_EQ(KbxChunkWord(samples.data(), 0), 56u);
    EXPECT_EQ(KbxChunkWord(samples.data(), 20), c_kbxSamplesChunkType);

    ASSERT_EQ(connector.GetSettingsChunkSize(c_kbxSettingsChunkType, &size), 0);
    std::vector<uint8_t> settings(size_t(size), 0);
    ASSERT_EQ(connector.GetSettingsChunk(c_kbxSettingsChunkType, settings.data(), false), 0);
    bool equal = false;
    // Nothing has changed since the chunk was taken, and the flag starts out false, so the true
    // has to come from the comparison.
    ASSERT_EQ(connector.CompareSettingsChunk(c_kbxSettingsChunkType, settings.data(), &equal), 0);
    EXPECT_TRUE(equal);

    // Playback Mode changed: the stored settings differ, and restoring them
    // brings the step back through the host.
    hostsim::InstanceControls controls(*tool.instance);
    const int32_t mode = controls.FindByID(FourCC("pmod"));
    // The smallest raw value selects the first step, CIRCULAR. The default, RANDOM, is the other
    // one, so the stored settings now differ.
    ASSERT_EQ(controls.SetValue(mode, INT32_MIN), 0);
    ASSERT_EQ(controls.ValueText(mode, controls.Value(mode)), "CIRCULAR");
    ASSERT_EQ(connector.CompareSettingsChunk(c_kbxSettingsChunkType, settings.data(), &equal), 0);
    EXPECT_FALSE(equal);
    // The pair holds the samples chunk first and the settings second; the type passed selects the
    // settings.
    ASSERT_TRUE(connector.SetChunkFromPair(c_kbxSettingsChunkType, SKbxChunkPair{samples, settings}));
    Settle(tool);
    EXPECT_EQ(controls.ValueText(mode, controls.Value(mode)), "RANDOM");

    // A samples chunk naming a file: the plug-in object keeps its map, which
    // the loaded samples (none) then no longer match.
    std::vector<uint8_t> named;
    ASSERT_TRUE(BuildSamplesChunk({SKbxLoadedSample{2, 0, 40, "/kits/snare.wav", ""}}, named).IsSuccess());
    ASSERT_EQ(tool.process->SetChunk(c_kbxSamplesChunkType, named.data(), uint32_t(named.size())), 0);
    EXPECT_EQ(tool.PlugIn().GetSamplesChunkMap().count("/kits/snare.wav"), 1u);
    ASSERT_EQ(connector.CompareSettingsChunk(c_kbxSamplesChunkType, samples.data(), &equal), 0);
    EXPECT_FALSE(equal);
}

// Seeded damage to each chunk, handed to the instance: a chunk is taken
// whole or refused, and a refused one changes no control and no map.
TEST_F(DrumPlugIn, DamagedChunksRestoreWholeOrChangeNothing)
{
    DrumTool tool = Analysed();
    hostsim::InstanceControls controls(*tool.instance);
    hostsim::StateChunk elck;
    ASSERT_EQ(hostsim::SaveChunk(*tool.instance, FourCC("elck"), &elck), 0);
    const std::vector<uint8_t> sctl = BuildSettingsChunk({0, 1, 0, 1});
    std::vector<uint8_t> smps;
    ASSERT_TRUE(BuildSamplesChunk({SKbxLoadedSample{0, 0, 3, "/kits/a-left.wav", "/kits/a-right.wav"},
                                   SKbxLoadedSample{5, 1, 0, "/kits/b.wav", ""}},
                                  smps)
                    .IsSuccess());
    // A fixed seed. The standard defines the sequence of this generator, so a failing round number
    // reported below can be reproduced.
    std::mt19937 random(34);
    int32_t refused = 0;
    for (int32_t round = 0; round < 600; ++round) {
        // Rotates through the three chunk types, which gives each of them 200 of the 600 rounds.
        const uint32_t type = round % 3 == 0 ? FourCC("elck") : round % 3 == 1 ? c_kbxSettingsChunkType
                                                                               : c_kbxSamplesChunkType;
        std::vector<uint8_t> bytes = type == FourCC("elck") ? elck.bytes : type == c_kbxSettingsChunkType ? sctl : smps;
        // 0 also shortens the chunk, possibly to nothing but never to its full length. 3 also
        // replaces the first word. 1 and 2 leave just the byte changes.
        const int32_t damage = int32_t(random() % 4);
        if (damage == 0 && bytes.size() > 1)
            bytes.resize(random() % bytes.size());
        // The bound is drawn anew before each pass. It is at least 1, so a chunk that is not empty
        // gets one overwrite or more, and at most 4. The random byte may equal the old one, so a
        // round can leave the chunk as it was.
        for (int32_t k = 0; k < 1 + int32_t(random() % 4) && !bytes.empty(); ++k)
            bytes[random() % bytes.size()] = uint8_t(random());
        // Done last, so that byte changes do not spoil the word. It lies between 0 and 399 and is
        // copied in the machine's own byte order.
        if (damage == 3 && bytes.size() >= 4) {
            const uint32_t word = uint32_t(random() % 400);
            std::memcpy(bytes.data(), &word, 4);
        }
        // Taken anew each round, because an accepted chunk changes the instance and nothing puts
        // it back.
        const std::vector<std::string> before = Texts(tool);
        // A copy, not a reference, so it keeps the earlier state whatever the restore does to the
        // map.
        const KbxSamplesChunkMap map = tool.PlugIn().GetSamplesChunkMap();
        const int32_t status = tool.process->SetChunk(type, bytes.data(), uint32_t(bytes.size()));
        // Runs before the comparison, so an edit posted by a chunk that was then refused would
        // still be noticed.
        Settle(tool);
        if (status != 0) {
            ++refused;
            EXPECT_EQ(Texts(tool), before) << "round " << round;
            EXPECT_EQ(tool.PlugIn().GetSamplesChunkMap(), map) << "round " << round;
        }
        bool matches = false;
        // Only has to get through the damaged bytes; neither its status nor its answer is checked.
        tool.process->CompareChunk(bytes.data(), uint32_t(bytes.size()), &matches);
    }
    // The checks above run only for refused chunks, so a minimum number of refusals keeps the test
    // from passing without having compared anything.
    EXPECT_GT(refused, 100);
}

} // namespace

namespace {

// The package state the sample panel asks for: loaded when a path is known,
// the same while the package's settings and samples match the instance.
TEST_F(DrumPlugIn, PackageStateComparesThePackagesChunksWithTheInstance)
{
    DrumTool tool = Make();
    IConnectorHack& connector = *tool.process;
    // The package's chunks are taken from the instance itself, so the two match at first. Both
    // arrays use the same order, settings and then samples, which is how they are passed on.
    std::vector<uint8_t> chunks[2];
    const uint32_t types[2] = {c_kbxSettingsChunkType, c_kbxSamplesChunkType};
    for (int k = 0; k < 2; ++k) {
        int64_t size = 0;
        ASSERT_EQ(connector.GetSettingsChunkSize(types[k], &size), 0);
        chunks[k].assign(size_t(size), 0);
        ASSERT_EQ(connector.GetSettingsChunk(types[k], chunks[k].data(), false), 0);
    }
    tool.PlugIn().SetPackageChunks(chunks[0], chunks[1]);
    // Sets the path, asks for the state and returns the two answers. The reply is the last message
    // heard, since it arrives before the send returns and the list is not cleared.
    const auto state = [&](const char* i_path) {
        Message path;
        path.SetName("SetPackagePath");
        path.AddString("package", i_path);
        tool.process->DeliverMessageToPlugIn(path);
        Message ask;
        ask.SetName("SendPackageState");
        tool.process->DeliverMessageToPlugIn(ask);
        Message& reply = tool.Window().GetHeardMessages().back();
        EXPECT_TRUE(reply.IsNamed("PackageState"));
        return std::pair{reply.GetBool("loaded"), reply.GetBool("same")};
    };
    EXPECT_EQ(state("/kits/kit.hpx"), std::pair(true, true));
    // The package's chunks still match the instance here, yet without a path the state is also
    // reported as not the same.
    EXPECT_EQ(state(""), std::pair(false, false)) << "no package loaded";
    hostsim::InstanceControls controls(*tool.instance);
    // The largest raw value moves Layer Blending off its default. Only the settings differ now,
    // while the samples still match; one difference is enough.
    ASSERT_EQ(controls.SetValue(controls.FindByID(FourCC("xfad")), INT32_MAX), 0);
    EXPECT_EQ(state("/kits/kit.hpx"), std::pair(true, false));
}

} // namespace
