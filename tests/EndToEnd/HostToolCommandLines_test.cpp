// Command lines a user types in the first hour: what zovud-host answers
// (status and first line), and where it matters what it wrote.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "EndToEnd/DrumsRunFiles.h"
#include "EndToEnd/HostToolRun.h"
#include "HostSim/Host.h"
#include "HostSim/InstanceControls.h"
#include "HostTool/ControlSettings.h"
#include "HostTool/TypeLookup.h"
#include "Support/PngReadBack.h"

using namespace hosttooltest;

namespace {

struct Row {
    std::vector<std::string> arguments;
    int status;
    std::string firstLine;  // of standard output, or of standard error when there is none
    std::string line = "";  // a further line of standard output, when given
    std::vector<std::string> lacks = {};  // texts neither output holds
    // A picture the run wrote: its size, and a point of the tab lit for the
    // page shown, when given.
    std::string png = "";
    int width = 0, height = 0;
    int litX = -1, litY = -1;
    // A state the run saved: the text of one control in it, restored into
    // an instance of its type.
    std::string state = "";
    const char* type = "";
    const char* control = "";
    std::string text = "";
};

std::string SavedControlText(const std::string& i_path, const char* i_type, const char* i_control)
{
    hostsim::Host host(ZOVUD_BUNDLE_DIR);
    host.Load();
    EXPECT_EQ(host.SetSampleRate(44100), 0);
    auto instance = host.CreateInstance(hosttool::FindTypeNamed(host, i_type).typeID);
    hosttool::RestoreSavedState(*instance, i_path);
    const hostsim::InstanceControls controls(*instance);
    const int32_t number = hosttool::FindControlNamed(*instance, i_control);
    return controls.ValueText(number, controls.Value(number));
}

void RunTable(const std::vector<Row>& i_rows)
{
    for (const Row& row : i_rows) {
        const HostRun run = RunZovudHost(row.arguments);
        std::string line;
        for (const std::string& word : row.arguments)
            line += word + " ";
        EXPECT_EQ(run.status, row.status) << line << "\n" << run.err;
        EXPECT_EQ(run.FirstLine(), row.firstLine) << line;
        if (row.status != 0) {
            EXPECT_EQ(LineCount(run.err), 1) << line << run.err;
        }
        if (!row.line.empty()) {
            EXPECT_NE(("\n" + run.out).find("\n" + row.line + "\n"), std::string::npos) << line << run.out;
        }
        for (const std::string& text : row.lacks)
            EXPECT_EQ((run.out + run.err).find(text), std::string::npos) << line << text;
        if (!row.png.empty()) {
            int width = 0, height = 0;
            const std::vector<uint8_t> rgb = testsupport::ReadPngRgb(row.png, &width, &height);
            EXPECT_EQ(width, row.width) << line;
            EXPECT_EQ(height, row.height) << line;
            if (row.litX >= 0 && row.litX < width && row.litY < height) {
                const uint8_t* at = &rgb[(size_t(row.litY) * size_t(width) + size_t(row.litX)) * 3];
                // Unlit tabs are grey; the page's own lit in its colour.
                const int spread = std::max({at[0], at[1], at[2]}) - std::min({at[0], at[1], at[2]});
                EXPECT_GT(spread, 50) << line << "the tab at " << row.litX << "," << row.litY;
            }
        }
        if (!row.state.empty() && run.status == 0) {
            EXPECT_EQ(SavedControlText(row.state, row.type, row.control), row.text) << line;
        }
    }
}

} // namespace

TEST(HostToolCommandLines, NamesErrorsAndConventions)
{
    ScratchFolder folder("zovud-command-lines");
    const std::string mono = folder / "mono.wav";
    const std::string out = folder / "out.wav";
    WriteTestTone(mono, 44100, 4410);
    const std::string eqSummary = "eqAS (nb7 EQ): 4410 frames at 44100 Hz, 1 in, 1 out";
    const std::string eq = "zovud-host process: ";
    RunTable({
        // Every command line the host cannot take exits 2.
        {{"process", "--type", "zzzz", "--in", mono, "--out", out}, 2,
         eq + "the bundle has no type 'zzzz' (zovud-host list shows them)"},
        {{"process", "--type", "eqAS", "--in", mono, "--out", out, "--set", "Bass"}, 2,
         eq + "--set needs NAME=VALUE, not 'Bass'"},
        {{"process", "--type", "eqAS", "--in", mono, "--out", out, "--transport", "go"}, 2,
         eq + "option '--transport' takes 'play' or 'stop', not 'go'"},
        {{"process", "--type", "eqAS", "--in", mono, "--out", out, "--set", "Bass=loud"}, 2,
         eq + "control 'Bass' cannot take the value 'loud'"},
        {{"proces", "--type", "eqAS"}, 2, "zovud-host: unknown command 'proces' (did you mean 'process'?)"},
        // Option words in any case; control names long, short or by ID in any case.
        {{"process", "--type", "eqAS", "--in", mono, "--out", out, "--transport", "PLAY"}, 0, eqSummary},
        {{"process", "--type", "eqAS", "--in", mono, "--out", out, "--set", "bas=3"}, 0, eqSummary},
        {{"process", "--type", "eqAS", "--in", mono, "--out", out, "--set", "BD00=3"}, 0, eqSummary},
        {{"process", "--type", "eqAS", "--in", mono, "--out", out, "--set", "Bsas=3"}, 2,
         eq + "type 'eqAS' has no control 'Bsas' (did you mean 'Bass'?)"},
        {{"process", "--type", "wqR1", "--in", mono, "--out", out, "--set", "tlok=on"}, 2,
         eq + "control 'Session Tempo Lock' follows the session's tempo: give --tempo BPM or --midi-clock BPM"},
        // The drum tool renders through its own command.
        {{"process", "--type", "piA1", "--in", mono, "--out", out}, 2,
         eq + "type 'piA1' (Kelvoy HPX) analyses and replaces drums through its window: use zovud-host drums"},
        {{"editor", "--type", "eqAS", "--png", folder / "eq.jpg"}, 2,
         "zovud-host editor: option '--png' writes a PNG picture: give it a name ending in .png, not '" +
             folder / "eq.jpg" + "'"},
    });
}

TEST(HostToolCommandLines, ControlsListsWhatTheInstanceDeclares)
{
    // A control's line: what it must hold and what it must not.
    const struct {
        const char* type;
        const char* start;  // ID and name
        std::vector<std::string> has;
        std::vector<std::string> lacks;
    } rows[] = {
        // The tempo lock is there to set, marked as needing a tempo source.
        {"wqR1", "tlok  Session Tempo Lock", {"needs --tempo or --midi-clock"}, {}},
        {"wqR1", "time  Delay Time", {"unit ms"}, {"needs --tempo"}},
        // The drum tool's detection length shows a milli prefix and no unit
        // text: the prefix is not reported as a unit. A name the control only
        // cuts shows its whole-word forms.
        {"piA1", "dlen  Min Detection Length (Min Detection, Min)", {"default 16m"}, {"unit ", "Lengt,"}},
        // The drum tool's Page items are not its window's pages.
        {"piA1", "page  Page", {"the window shows its own pages by step (Timeline, Config, Learn, Samples)", "--page"}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.start);
        const HostRun run = RunZovudHost({"controls", "--type", row.type});
        ASSERT_EQ(run.status, 0) << run.err;
        const size_t at = run.out.find(row.start);
        ASSERT_NE(at, std::string::npos) << run.out;
        const std::string line = run.out.substr(at, run.out.find('\n', at) - at) + " ";
        for (const std::string& part : row.has)
            EXPECT_NE(line.find(part), std::string::npos) << line;
        for (const std::string& part : row.lacks)
            EXPECT_EQ(line.find(part), std::string::npos) << line;
    }
}

TEST(HostToolCommandLines, AMonoTypeOnAStereoFileIsAMultiMonoInsert)
{
    ScratchFolder folder("zovud-multi-mono");
    // Left a loud tone, right a quiet one: each channel's own instance.
    std::vector<float> samples;
    for (int i = 0; i < 44100; ++i) {
        samples.push_back(float(0.8 * std::sin(0.05 * i)));
        samples.push_back(float(0.05 * std::sin(0.07 * i)));
    }
    WriteFloatWav(folder / "stereo.wav", samples, 44100, 2);
    const HostRun run = RunZovudHost({"process", "--type", "k4R1", "--set", "Compress=8", "--in",
                                      folder / "stereo.wav", "--out", folder / "out.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.FirstLine(), "k4R1 (Kelvoy PK4): 44100 frames at 44100 Hz, 2 in, 2 out, one instance per channel");
    EXPECT_NE(run.out.find("(channel 1)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("(channel 2)"), std::string::npos) << run.out;
    // Each channel is what the type makes of it alone.
    std::vector<float> left, right;
    for (size_t i = 0; i < samples.size(); i += 2) {
        left.push_back(samples[i]);
        right.push_back(samples[i + 1]);
    }
    WriteFloatWav(folder / "left.wav", left, 44100);
    WriteFloatWav(folder / "right.wav", right, 44100);
    for (const char* side : {"left", "right"})
        ASSERT_EQ(RunZovudHost({"process", "--type", "k4R1", "--set", "Compress=8", "--in",
                                folder / (std::string(side) + ".wav"), "--out", folder / (std::string(side) + "-out.wav")})
                      .status,
                  0);
    const std::vector<float> both = ReadSamples(folder / "out.wav");
    const std::vector<float> leftOut = ReadSamples(folder / "left-out.wav");
    const std::vector<float> rightOut = ReadSamples(folder / "right-out.wav");
    ASSERT_EQ(both.size(), 2 * leftOut.size());
    ASSERT_EQ(leftOut.size(), rightOut.size());
    for (size_t i = 0; i < leftOut.size(); ++i) {
        ASSERT_EQ(both[2 * i], leftOut[i]) << i;
        ASSERT_EQ(both[2 * i + 1], rightOut[i]) << i;
    }
}

TEST(HostToolCommandLines, ABareNumberIsInTheUnitTheControlShows)
{
    ScratchFolder folder("zovud-units");
    const std::string mono = folder / "mono.wav";
    const std::string out = folder / "out.wav";
    const std::string state = folder / "set.state";
    WriteTestTone(mono, 44100, 4410);
    const auto run = [&](const char* i_type, const std::string& i_setting) {
        return std::vector<std::string>{"process", "--type", i_type, "--in", mono, "--out", out, "--set", i_setting,
                                        "--save-state", state};
    };
    const std::string ix = "ixR1 (Kelvoy Ix:Ornel): 4410 frames at 44100 Hz, 1 in, 1 out";
    const std::string wq = "wqR1 (Kelvoy WQ9): 4410 frames at 44100 Hz, 1 in, 1 out";
    const std::string eq = "eqAS (nb7 EQ): 4410 frames at 44100 Hz, 1 in, 1 out";
    RunTable({
        // Frequency shows kHz: a bare number is kHz, a prefix or unit as written.
        {.arguments = run("ixR1", "Frequency=6"), .status = 0, .firstLine = ix, .state = state, .type = "ixR1",
         .control = "Frequency", .text = "6.00 kHz"},
        {.arguments = run("ixR1", "Frequency=6k"), .status = 0, .firstLine = ix, .state = state, .type = "ixR1",
         .control = "Frequency", .text = "6.00 kHz"},
        {.arguments = run("ixR1", "Frequency=6500 Hz"), .status = 0, .firstLine = ix, .state = state,
         .type = "ixR1", .control = "Frequency", .text = "6.50 kHz"},
        {.arguments = run("ixR1", "Frequency=1"), .status = 0, .firstLine = "Frequency=1 -> 2.00 kHz"},
        // Delay Time shows ms (and seconds from one second up): a bare
        // number is ms whatever its size; one beyond the range is clamped and said.
        {.arguments = run("wqR1", "Delay Time=4.9"), .status = 0, .firstLine = "Delay Time=4.9 -> 5 ms",
         .state = state, .type = "wqR1", .control = "time", .text = "5 ms"},
        {.arguments = run("wqR1", "Delay=2"), .status = 0, .firstLine = "Delay Time=2 -> 5 ms"},
        {.arguments = run("wqR1", "Delay=250"), .status = 0, .firstLine = wq, .state = state, .type = "wqR1",
         .control = "time", .text = "250 ms"},
        {.arguments = run("wqR1", "Delay=1500"), .status = 0, .firstLine = wq, .state = state, .type = "wqR1",
         .control = "time", .text = "1.500 s"},
        {.arguments = run("wqR1", "Delay=1.5s"), .status = 0, .firstLine = wq, .state = state, .type = "wqR1",
         .control = "time", .text = "1.500 s"},
        {.arguments = run("wqR1", "Delay=250ms"), .status = 0, .firstLine = wq, .state = state, .type = "wqR1",
         .control = "time", .text = "250 ms"},
        {.arguments = run("wqR1", "Delay=10 s"), .status = 0, .firstLine = "Delay Time=10 s -> 2.000 s"},
        // A prefix without a unit is read against the shown unit as a bare
        // number is: 1k is 1000 (ms), as 1000 and 1000ms are; the shown
        // unit's own prefix names it (1500m is 1500 ms, 6k above 6 kHz).
        {.arguments = run("wqR1", "Delay=1k"), .status = 0, .firstLine = wq, .state = state, .type = "wqR1",
         .control = "time", .text = "1.000 s"},
        {.arguments = run("wqR1", "Delay=1000"), .status = 0, .firstLine = wq, .state = state, .type = "wqR1",
         .control = "time", .text = "1.000 s"},
        {.arguments = run("wqR1", "Delay=1000ms"), .status = 0, .firstLine = wq, .state = state, .type = "wqR1",
         .control = "time", .text = "1.000 s"},
        {.arguments = run("wqR1", "Delay=1s"), .status = 0, .firstLine = wq, .state = state, .type = "wqR1",
         .control = "time", .text = "1.000 s"},
        {.arguments = run("wqR1", "Delay=0.25k"), .status = 0, .firstLine = wq, .state = state, .type = "wqR1",
         .control = "time", .text = "250 ms"},
        {.arguments = run("wqR1", "Delay=1500m"), .status = 0, .firstLine = wq, .state = state, .type = "wqR1",
         .control = "time", .text = "1.500 s"},
        {.arguments = run("wqR1", "Delay=1"), .status = 0, .firstLine = "Delay Time=1 -> 5 ms"},
        {.arguments = run("wqR1", "Delay=5k"), .status = 0, .firstLine = "Delay Time=5k -> 2.000 s"},
        // A control without a unit reads its number as before.
        {.arguments = run("eqAS", "Bass=3"), .status = 0, .firstLine = eq, .state = state, .type = "eqAS",
         .control = "Bass", .text = "3.0"},
    });
}

TEST(HostToolCommandLines, MessagesNameTheFileAndTheSystemsReason)
{
    ScratchFolder folder("zovud-messages");
    const std::string mono = folder / "mono.wav";
    const std::string text = folder / "notes.txt";
    const std::string k4 = folder / "k4.state";
    const std::string track = folder / "track.wav";
    WriteTestTone(mono, 44100, 4410);
    WriteTrack(track, SnareTrack(33, 1));
    { std::ofstream(text) << "not audio\n"; }
    const std::string process = "zovud-host process: ";
    const auto eq = [&](std::vector<std::string> i_more) {
        std::vector<std::string> words = {"process", "--type", "eqAS"};
        words.insert(words.end(), i_more.begin(), i_more.end());
        return words;
    };
    RunTable({
        {eq({"--in", folder / "none.wav", "--out", folder / "o.wav"}), 1,
         process + "cannot open '" + folder / "none.wav" + "': No such file or directory"},
        {eq({"--in", folder.path.string(), "--out", folder / "o.wav"}), 1,
         process + "cannot open '" + folder.path.string() + "': it is a folder"},
        {eq({"--in", text, "--out", folder / "o.wav"}), 1,
         process + "cannot read audio file '" + text + "': it is in no audio format that libsndfile reads"},
        {eq({"--in", mono, "--out", folder / "o.wav", "--sidechain", folder / "none.wav"}), 1,
         process + "type 'eqAS' takes no side-chain input"},
        {{"process", "--type", "k4R1", "--in", mono, "--out", folder / "o.wav", "--sidechain", folder / "none.wav"},
         1, process + "cannot open '" + folder / "none.wav" + "': No such file or directory"},
        // An encoding the format cannot hold names both.
        {eq({"--in", mono, "--out", folder / "o.flac", "--float"}), 1,
         process + "cannot write '" + folder / "o.flac" + "': FLAC holds 8-, 16- and 24-bit integer samples, not 32-bit float"},
        {eq({"--in", mono, "--out", folder / "o.ogg", "--bits", "16"}), 1,
         process + "cannot write '" + folder / "o.ogg" + "': Ogg Vorbis has no bit depth: leave out --bits"},
        // A state of another type says what it holds.
        {{"process", "--type", "k4R1", "--in", mono, "--out", folder / "o.wav", "--save-state", k4}, 0,
         "k4R1 (Kelvoy PK4): 4410 frames at 44100 Hz, 1 in, 1 out"},
        {eq({"--in", mono, "--out", folder / "o.wav", "--state", k4}), 1,
         process + "state file '" + k4 + "' holds a state of type 'k4R1', not 'eqAS'"},
        // The drum tool's inputs as well.
        {{"drums", "--in", track, "--package", folder / "none.hpx", "--triggers", folder / "t.csv"}, 1,
         "zovud-host drums: cannot open '" + folder / "none.hpx" + "': No such file or directory"},
        {{"drums", "--in", track, "--samples", "0=" + folder / "none.wav", "--triggers", folder / "t.csv"}, 1,
         "zovud-host drums: cannot open '" + folder / "none.wav" + "': No such file or directory"},
        // process --help describes what process runs.
        {.arguments = {"process", "--help"},
         .status = 0,
         .firstLine = "usage: zovud-host process --type ID --in FILE --out FILE [--set NAME=VALUE ...]",
         .lacks = {"65536", "AudioSuite types"}},
    });
    EXPECT_FALSE(std::filesystem::exists(folder / "t.csv"));
}

TEST(HostToolCommandLines, GesturesMeetTheWindowAsItIsWhenTheyStart)
{
    ScratchFolder folder("zovud-gestures");
    const std::string track = folder / "track.wav";
    const std::string eqState = folder / "eq.state";
    WriteTrack(track, SnareTrack(33, 1));
    std::vector<float> stereo;
    for (int i = 0; i < 44100; ++i)
        for (const double gain : {0.5, 0.1})
            stereo.push_back(float(gain * std::sin(0.03 * i)));
    WriteFloatWav(folder / "stereo.wav", stereo, 44100, 2);
    const std::string png = folder / "window.png";
    RunTable({
        // A drag's moves and release may leave the window: pulled past its
        // top edge the bass knob turns further than a drag that stops there
        // (between two of its tenths: the digits that set it again).
        {.arguments = {"editor", "--type", "eqAS", "--set", "Bass=-20", "--drag", "83,50:83,0", "--png", png},
         .status = 0,
         .firstLine = "--drag 83,50:83,0: Bass -20.0 -> 11.25"},
        {.arguments = {"editor", "--type", "eqAS", "--set", "Bass=-20", "--drag", "83,50:83,-10", "--save-state",
                       eqState, "--png", png},
         .status = 0,
         .firstLine = "--drag 83,50:83,-10: Bass -20.0 -> 17.5",
         .state = eqState,
         .type = "eqAS",
         .control = "Bass",
         .text = "17.5"},
        // The press must lie in the window.
        {{"editor", "--type", "eqAS", "--drag", "83,-5:83,40", "--png", png}, 2,
         "zovud-host editor: the point 83,-5 of --drag 83,-5:83,40 lies outside the editor's window (440 x 136)"},
        // The Samples tab grows the window to 460; the handle at its foot,
        // pulled below it, grows it two height steps more. The Page
        // control's text for the Samples page is "Learn": the line names
        // the page shown as well.
        {.arguments = {"editor", "--type", "piA1", "--in", track, "--click", "584,19", "--drag", "521,456:521,600",
                       "--png", png},
         .status = 0,
         .firstLine = "--click 584,19: Page Timeline -> Learn (the window shows Samples)",
         .line = "--drag 521,456:521,600: Samples View Height 0 -> 2",
         .png = png,
         .width = 1044,
         .height = 610,
         .litX = 584,
         .litY = 12},
        // A mono type on a stereo file: the multi-mono insert, the first
        // channel's editor.
        {.arguments = {"editor", "--type", "eqAS", "--in", folder / "stereo.wav", "--png", png},
         .status = 0,
         .firstLine = "wrote " + png + " (440 x 136)"},
    });
}

TEST(HostToolCommandLines, TheDrumWindowShowsThePageAskedFor)
{
    ScratchFolder folder("zovud-drum-pages");
    const std::string track = folder / "track.wav";
    const drumtrack::STrack made = SnareTrack(33, 1);
    WriteTrack(track, made);
    char summary[160];
    std::snprintf(summary, sizeof summary, "piA1 (Kelvoy HPX): %lld frames at 44100 Hz, selection 0.000 s to %.3f s",
                  static_cast<long long>(made.Frames()), double(made.Frames()) / 44100.0);
    const std::string state = folder / "drums.state";
    const std::string samples = folder / "samples.png";
    const std::string timeline = folder / "timeline.png";
    RunTable({
        // A state saved on the Timeline page, then restored with --page.
        {{"drums", "--in", track, "--save-state", state}, 0, summary},
        {.arguments = {"drums", "--in", track, "--state", state, "--png", samples, "--page", "Samples"},
         .status = 0,
         .firstLine = summary,
         .line = "wrote " + samples + " (1044 x 460)",
         .png = samples,
         .width = 1044,
         .height = 460,
         .litX = 584,
         .litY = 12},
        {.arguments = {"drums", "--in", track, "--state", state, "--png", timeline, "--page", "Timeline"},
         .status = 0,
         .firstLine = summary,
         .line = "wrote " + timeline + " (1044 x 279)",
         .png = timeline,
         .width = 1044,
         .height = 279,
         .litX = 394,
         .litY = 12},
    });

    // A picture of the run that saves a package names the package saved,
    // in the same pixels as a run that loads it; so does one saving over
    // the package that is there.
    const std::string package = folder / "kit.hpx";
    WriteTrack(folder / "sample.wav", SnareTrack(34, 1));
    const std::vector<std::string> save = {"drums", "--in", track, "--samples", "0=" + folder / "sample.wav",
                                           "--save-package", package, "--page", "Samples", "--png"};
    std::vector<std::string> first = save, over = save;
    first.push_back(samples);
    over.push_back(folder / "over.png");
    const HostRun saving = RunZovudHost(first);
    ASSERT_EQ(saving.status, 0) << saving.err;
    const HostRun loading =
        RunZovudHost({"drums", "--in", track, "--package", package, "--png", timeline, "--page", "Samples"});
    ASSERT_EQ(loading.status, 0) << loading.err;
    const HostRun savingOver = RunZovudHost(over);
    ASSERT_EQ(savingOver.status, 0) << savingOver.err;
    int width = 0, height = 0;
    const std::vector<uint8_t> loaded = testsupport::ReadPngRgb(timeline, &width, &height);
    ASSERT_EQ(width, 1044);
    for (const std::string& picture : {samples, folder / "over.png"}) {
        SCOPED_TRACE(picture);
        const std::vector<uint8_t> saved = testsupport::ReadPngRgb(picture, &width, &height);
        ASSERT_EQ(saved.size(), loaded.size());
        // The package line: its path after the LOAD and SAVE buttons.
        size_t inked = 0;
        for (int y = 50; y < 64; ++y)
            for (int x = 120; x < 900; ++x) {
                const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
                ASSERT_EQ(saved[at], loaded[at]) << x << "," << y;
                inked += saved[at] > 150 ? 1 : 0;
            }
        EXPECT_GT(inked, 100u) << "the path is written";
    }
}
