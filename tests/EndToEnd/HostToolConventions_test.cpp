// zovud-host speaks as command-line tools do: help, version, the option at
// fault named, type IDs in any case with the nearest suggested, "-" for the
// standard streams, the output's format from its extension.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "EndToEnd/HostToolRun.h"

using namespace hosttooltest;

namespace {


// The major format and frame count libsndfile finds in a file.
std::pair<int, sf_count_t> FormatOf(const std::string& i_path)
{
    // libsndfile wants the format field zero when it opens a file for reading, so the structure is
    // cleared first.
    SF_INFO info{};
    SNDFILE* file = sf_open(i_path.c_str(), SFM_READ, &info);
    // A file that is missing or unreadable answers a pair that equals none of the expected ones,
    // so the caller's comparison fails without a separate check.
    if (!file)
        return {0, 0};
    sf_close(file);
    // The mask keeps the container type and drops the sample encoding, so a check for WAV holds
    // whatever bit depth the host chose. The info was filled in when the file opened and outlives
    // the handle.
    return {info.format & SF_FORMAT_TYPEMASK, info.frames};
}

} // namespace

// Each row is one run of the host. The table also prepares the checks after the loop, since the
// rows that succeed with a named output leave the files whose formats are read there.
TEST(HostToolConventions, CommandLinesAndTheirFirstLines)
{
    ScratchFolder folder("zovud-conventions");
    const std::string in = folder / "in.wav";
    WriteTestTone(in, 44100, 4410);
    const std::string usage = "usage: zovud-host [--bundle PATH] COMMAND [OPTIONS]";
    const std::string processUsage =
        "usage: zovud-host process --type ID --in FILE --out FILE [--set NAME=VALUE ...]";
    // One summary serves several rows, among them the one that asks for 'eqas': the host answers
    // with the bundle's own spelling of the type, not the one typed.
    const std::string summary = "eqAS (nb7 EQ): 4410 frames at 44100 Hz, 1 in, 1 out";
    // The statuses follow one rule: 0 for success, 2 for a command line the host refuses, and 1
    // for the row where the line is well formed but the output cannot be written. Rows that name
    // plain x.wav all expect a refusal; if one were accepted, its file would land outside the
    // scratch folder.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string firstLine;  // of standard output, or of standard error when there is none
        std::string stdinFile = "";
    } table[] = {
        {{"-h"}, 0, usage},
        {{"--help"}, 0, usage},
        {{"help"}, 0, usage},
        {{"help", "process"}, 0, processUsage},
        {{"process", "--help"}, 0, processUsage},
        {{"process", "--type", "k4R1", "-h"}, 0, processUsage},
        {{"controls", "-h"}, 0, "usage: zovud-host controls --type ID [--json]"},
        {{"list", "--help"}, 0, "usage: zovud-host list [--json]"},
        {{"editor", "--help"}, 0, "usage: zovud-host editor --type ID --png FILE [--state FILE] [--set NAME=VALUE ...]"},
        {{"--version"}, 0, "zovud-host 1.1"},
        {{}, 2, "zovud-host: no command given (try: zovud-host --help)"},
        {{"help", "frob"}, 2, "zovud-host help: no command 'frob' (try: zovud-host --help)"},
        {{"frob"}, 2, "zovud-host: unknown command 'frob' (try: zovud-host --help)"},
        {{"--frob", "list"}, 2, "zovud-host: unknown option '--frob' (try: zovud-host --help)"},
        {{"process", "--type", "eqAS", "--in"}, 2, "zovud-host process: option '--in' needs a value"},
        {{"process", "--type", "eqAS", "--in", in}, 2, "zovud-host process: option --out FILE is needed"},
        {{"process", "--frob"}, 2, "zovud-host process: unknown option '--frob'"},
        {{"process", "--type", "eqAS", "--in", in, "--out", "x.wav", "--block", "0"}, 2,
         "zovud-host process: option '--block' needs a frame count from 1 to 1048576, not '0'"},
        {{"editor", "--type", "k4R1"}, 2, "zovud-host editor: option --png FILE is needed"},
        {{"drums", "--help"}, 0, "usage: zovud-host drums --in TRACK [--out OUT] [--selection START:END] [--set NAME=VALUE ...]"},
        {{"drums", "--in", in}, 2,
         "zovud-host drums: nothing to write: give --out FILE, --triggers, --midi, --save-package, --save-state or "
         "--png"},
        {{"drums", "--in", in, "--save-state", ""}, 2, "zovud-host drums: option '--save-state' needs a file name"},
        {{"process", "--type", "eqAS", "--in", in, "--out", "x.wav", "--save-state", ""}, 2,
         "zovud-host process: option '--save-state' needs a value"},
        {{"drums", "--in", in, "--out", "x.wav", "--samples", "6=a.wav"}, 2,
         "zovud-host drums: option '--samples' takes SET=FILE with SET 0 to 5, not '6=a.wav'"},
        {{"drums", "--in", in, "--out", "x.wav", "--learn", "2:1"}, 2,
         "zovud-host drums: option '--learn' needs 0 <= START < END, not '2:1'"},
        {{"drums", "--in", in, "--out", "x.wav", "--page", "Learn"}, 2, "zovud-host drums: option '--page' needs --png FILE"},
        {{"drums", "--in", in, "--triggers", "-", "--midi", "-"}, 2,
         "zovud-host drums: --triggers and --midi cannot both write standard output"},
        {{"process", "--type", "eqAS", "--in", in, "--out", "-", "--save-state", "-"}, 2,
         "zovud-host process: --out and --save-state cannot both write standard output"},
        {{"controls", "--type"}, 2, "zovud-host controls: option '--type' needs a value"},
        {{"controls", "--type", "K4R1"}, 0, "k4R1 (Kelvoy PK4): 8 controls"},
        {{"controls", "--type", "EQas"}, 0, "eqAS (nb7 EQ): 3 controls"},
        {{"controls", "--type", "k4R2"}, 2,
         "zovud-host controls: the bundle has no type 'k4R2' (did you mean 'k4R1', Kelvoy PK4?)"},
        {{"controls", "--type", "zzzz"}, 2, "zovud-host controls: the bundle has no type 'zzzz' (zovud-host list shows them)"},
        {{"process", "--type", "eqas", "--in", "-", "--out", folder / "piped.wav"}, 0, summary, in},
        {{"process", "--type", "eqAS", "--in", in, "--out", "-"}, 0, "", ""},
        {{"process", "--type", "eqAS", "--in", in, "--out", folder / "out.flac"}, 0, summary},
        {{"process", "--type", "eqAS", "--in", in, "--out", folder / "out.AIFF"}, 0, summary},
        {{"process", "--type", "eqAS", "--in", in, "--out", folder / "out.xyz"}, 1,
         "zovud-host process: cannot write '" + folder / "out.xyz" +
             "': libsndfile writes no audio format with the extension '.xyz'"},
    };
    for (const auto& row : table) {
        HostRunOptions options;
        options.stdinFile = row.stdinFile;
        const HostRun run = RunZovudHost(row.arguments, options);
        std::string line;
        // The row's words label every check below, as all rows fail at the same source lines.
        for (const std::string& word : row.arguments)
            line += word + " ";
        EXPECT_EQ(run.status, row.status) << line << "\n" << run.err;
        // An empty expected line means the first line is not compared. The row that sends its
        // audio to standard output needs this, because raw audio has no line of text to match.
        if (!row.firstLine.empty()) {
            EXPECT_EQ(run.FirstLine(), row.firstLine) << line;
        }
        // A refusal is one line on standard error and nothing on standard output, so a program
        // reading the output through a pipe never takes a message for data.
        if (row.status != 0) {
            EXPECT_EQ(LineCount(run.err), 1) << line << run.err;
            EXPECT_TRUE(run.out.empty()) << line << run.out;
        }
    }
    // The casts give the expected pair the same types as FormatOf's answer: libsndfile's format
    // names are enumerators, and its frame count is a type of its own.
    EXPECT_EQ(FormatOf(folder / "piped.wav"), std::make_pair(int(SF_FORMAT_WAV), sf_count_t(4410)));
    EXPECT_EQ(FormatOf(folder / "out.flac"), std::make_pair(int(SF_FORMAT_FLAC), sf_count_t(4410)));
    // The extension is in capitals here, so this also checks that its case does not matter.
    EXPECT_EQ(FormatOf(folder / "out.AIFF"), std::make_pair(int(SF_FORMAT_AIFF), sf_count_t(4410)));
    EXPECT_FALSE(std::filesystem::exists(folder / "out.xyz"));
}

TEST(HostToolConventions, StandardOutputCarriesOnlyTheAudio)
{
    ScratchFolder folder("zovud-pipe");
    WriteTestTone(folder / "in.wav", 48000, 4800);
    HostRunOptions options;
    options.stdinFile = folder / "in.wav";
    const HostRun run = RunZovudHost({"process", "--type", "k4R1", "--in", "-", "--out", "-"}, options);
    ASSERT_EQ(run.status, 0) << run.err;
    // With audio on standard output, the summary that otherwise goes there has to move to standard
    // error.
    EXPECT_EQ(run.FirstErrorLine(), "k4R1 (Kelvoy PK4): 4800 frames at 48000 Hz, 1 in, 1 out");
    // What came out on standard output is an audio stream and nothing else.
    std::ofstream(folder / "stdout.au", std::ios::binary) << run.out;
    SF_INFO info{};
    SNDFILE* file = sf_open((folder / "stdout.au").c_str(), SFM_READ, &info);
    // No handle exists after a failed open, so the reason is asked of libsndfile with a null one.
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_AU);
    EXPECT_EQ(info.samplerate, 48000);
    // There is room for more than the 4800 frames expected, so surplus audio would show in the
    // count. The read below asks for as many frames as the buffer has floats, which fits only
    // because the stream is mono; two channels would need twice the room.
    std::vector<float> samples(10000);
    EXPECT_EQ(sf_readf_float(file, samples.data(), sf_count_t(samples.size())), 4800);
    sf_close(file);
}

TEST(HostToolConventions, ARateTheBundleRefusesNamesTheRatesItTakes)
{
    ScratchFolder folder("zovud-rate");
    WriteTestTone(folder / "in.wav", 22050, 2205);
    const HostRun run =
        RunZovudHost({"process", "--type", "k4R1", "--in", folder / "in.wav", "--out", folder / "out.wav"});
    // Which rates are taken is up to the bundle under test. One that renders 22050 Hz leaves no
    // refusal to check, so the test is skipped and not failed.
    if (run.status == 0)
        GTEST_SKIP() << "this bundle renders at 22050 Hz";
    EXPECT_EQ(run.status, 1);
    // The whole of standard error is compared, newline included, so a second message would fail
    // the test too.
    EXPECT_EQ(run.err, "zovud-host process: audio file '" + folder / "in.wav" +
                           "' runs at 22050 Hz; the bundle takes 44100, 48000, 88200, 96000, 176400 or 192000 Hz\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
}

TEST(HostToolConventions, TheEditorOpensOnASavedState)
{
    ScratchFolder folder("zovud-editor-state");
    WriteTestTone(folder / "in.wav", 44100, 441);
    // Both settings differ from their defaults, 1.0 and Fast, so the saved state has something to
    // show. This run must come first, as the editor run with --state reads the file it saves.
    ASSERT_EQ(RunZovudHost({"process", "--type", "k4R1", "--set", "Compress=9", "--set", "Release=Slow", "--in",
                            folder / "in.wav", "--out", folder / "out.wav", "--save-state", folder / "pk4.state"})
                  .status,
              0);
    // std::pair deduces its types from arguments taken by value, so names of different lengths all
    // become const char* and the three pairs share one type, as a braced list requires.
    for (const auto& [arguments, name] :
         {std::pair{std::vector<std::string>{"--state", folder / "pk4.state"}, "state.png"},
          std::pair{std::vector<std::string>{"--set", "Compress=9", "--set", "Release=Slow"}, "set.png"},
          std::pair{std::vector<std::string>{}, "default.png"}}) {
        std::vector<std::string> command = {"editor", "--type", "k4R1", "--png", folder / name};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const HostRun run = RunZovudHost(command);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // The saved state draws as the same settings given directly, and not as
    // the defaults.
    EXPECT_EQ(ReadWhole(folder / "state.png"), ReadWhole(folder / "set.png"));
    // The check above would also pass if the editor ignored both --state and --set and drew its
    // defaults each time; this one rules that out. Both compare the PNG files byte for byte, so
    // they rely on the same settings giving the same file.
    EXPECT_NE(ReadWhole(folder / "state.png"), ReadWhole(folder / "default.png"));
}

// Every option the process usage names has a line of its own that says what
// it does, as the standard tools' help gives it, and each is one the
// command takes.
TEST(HostToolConventions, EveryProcessOptionHasItsOwnLine)
{
    const HostRun help = RunZovudHost({"process", "--help"});
    ASSERT_EQ(help.status, 0);
    std::vector<std::string> lines;
    // On a last line without a newline, end is npos and the length passed to substr is huge;
    // substr cuts it to what is left, and the loop then ends.
    for (size_t at = 0; at < help.out.size();) {
        const size_t end = help.out.find('\n', at);
        lines.push_back(help.out.substr(at, end - at));
        at = end == std::string::npos ? help.out.size() : end + 1;
    }
    std::vector<std::string> named;
    for (const std::string& line : lines) {
        // Options are gathered only from the lines before the first blank one, which form the
        // usage. The text after it may mention options in passing, and these are not to be
        // counted.
        if (line.empty())
            break;
        for (size_t at = line.find("--"); at != std::string::npos; at = line.find("--", at + 2)) {
            // An option's name ends at a space or a closing bracket: '[--set NAME=VALUE ...]'
            // gives '--set' and '[--json]' gives '--json'. At the end of a line, npos takes the
            // rest.
            const size_t end = line.find_first_of(" ]", at);
            named.push_back(line.substr(at, end - at));
        }
    }
    // The count keeps the loop below from passing on an empty list, should the usage change its
    // layout. It has to be changed along with the options in the usage.
    EXPECT_EQ(named.size(), 14u) << help.out;
    for (const std::string& option : named) {
        SCOPED_TRACE(option);
        // "  --bits 16|24|32   writes integer samples ...": the option, its
        // value, then words.
        const auto own = std::find_if(lines.begin(), lines.end(), [&](const std::string& i_line) {
            // Searching backwards from position 0 can match only at the start of the line. The
            // space after the name keeps an option from matching a longer one that begins the same
            // way.
            return i_line.rfind("  " + option + " ", 0) == 0;
        });
        ASSERT_NE(own, lines.end()) << help.out;
        // The search starts just past the option, at the single space before its value. For '
        // --bits 16|24|32   writes' that is index 8, and the first double space is at 17, after
        // the value. An option without a value has its gap right at the start of the search.
        const size_t words = own->find("  ", option.size() + 2);
        ASSERT_NE(words, std::string::npos) << *own;
        // The count runs from the gap to the end of the line, so the gap's own spaces are part of
        // it.
        EXPECT_GE(std::count(own->begin() + long(words), own->end(), ' '), 4) << *own;
        // Given alone, an option may still be refused for a missing value or a missing --in, so
        // the status is not checked; only the complaint that the option is unknown would count
        // against it.
        const HostRun taken = RunZovudHost({"process", option});
        EXPECT_EQ(taken.err.find("unknown option"), std::string::npos) << taken.err;
    }
}
