// Command lines a user types in the first hour: what zovud-host answers
// (status and first line), and where it matters what it wrote.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

#include "EndToEnd/HostToolRun.h"

using namespace hosttooltest;

namespace {

struct Row {
    std::vector<std::string> arguments;
    int status;
    std::string firstLine;  // of standard output, or of standard error when there is none
};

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
        // A value read in another unit than the one given, or none given.
        {{"process", "--type", "wqR1", "--in", mono, "--out", out, "--set", "time=250"}, 0,
         "Delay Time=250 -> 250 ms"},
        {{"process", "--type", "wqR1", "--in", mono, "--out", out, "--set", "Delay=5"}, 0, "Delay Time=5 -> 5 ms"},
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
