// The demo's renders, as scripts/demo lists them, run on the example
// maker's audio: each product's before/after table must show what the
// product does by a figure a listener hears. The thresholds: 3 dB is a level
// change anyone hears on these tones; 1 dB the smallest step a listener
// reliably notices, so "kept as before" allows less than that; an echo's
// time within 20 ms of the beat it is set to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "EndToEnd/HostToolRun.h"
#include "Support/PngReadBack.h"

using namespace hosttooltest;

namespace {

// One line of the demo's render table.
struct DemoRender {
    std::string name, type, settings, measures, extra, hint, input;
};

std::vector<std::string> Words(const std::string& i_text)
{
    std::istringstream in(i_text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::string> Split(const std::string& i_text, char i_separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(i_text);
    while (std::getline(in, part, i_separator))
        parts.push_back(part);
    return parts;
}

// The renders=( ... ) table of scripts/demo, one quoted line a render.
std::vector<DemoRender> ReadDemoRenders()
{
    std::istringstream script(ReadWhole(std::string(ZOVUD_SOURCE_DIR) + "/scripts/demo"));
    std::vector<DemoRender> renders;
    bool inside = false;
    for (std::string line; std::getline(script, line);) {
        if (line == "renders=(") {
            inside = true;
        } else if (inside && line == ")") {
            break;
        } else if (inside) {
            const size_t open = line.find('"');
            const size_t close = line.rfind('"');
            if (open == std::string::npos || close <= open)
                continue;
            std::vector<std::string> fields = Split(line.substr(open + 1, close - open - 1), '|');
            fields.resize(8);
            renders.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                               fields[6].empty() ? "out/example.wav" : fields[6]});
        }
    }
    return renders;
}

// What the example maker's table printed: each row's before and after in
// dB, and the echo's time in ms (absent when it found none).
struct Table {
    std::map<std::string, std::pair<double, double>> rows;
    std::optional<int> echoMs;

    double Before(const std::string& i_row) const { return rows.at(i_row).first; }
    double After(const std::string& i_row) const { return rows.at(i_row).second; }
    double Change(const std::string& i_row) const { return After(i_row) - Before(i_row); }
    // How far the loud passages lie above the quiet ones, after less before:
    // negative when the product brought them closer.
    double GapChange() const
    {
        return (After("loud passages") - After("quiet passages")) -
               (Before("loud passages") - Before("quiet passages"));
    }
};

double Level(const std::string& i_text)
{
    return i_text == "-inf" ? -INFINITY : std::stod(i_text);
}

Table ReadTable(const std::string& i_text)
{
    static const std::regex c_row(R"(^  (\S.*\S)\s+(-?[0-9.]+|-inf) dB\s+(-?[0-9.]+|-inf) dB$)");
    static const std::regex c_echo(R"(^  echo\s+([0-9]+) ms$)");
    Table table;
    std::istringstream in(i_text);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_match(line, match, c_row))
            table.rows[match[1]] = {Level(match[2]), Level(match[3])};
        else if (std::regex_match(line, match, c_echo))
            table.echoMs = std::stoi(match[1]);
    }
    return table;
}

// What each product's table must show, by the demo's render name.
const std::map<std::string, std::function<void(const Table&)>>& Checks()
{
    static const std::map<std::string, std::function<void(const Table&)>> checks = {
        {"eq",
         [](const Table& t) {
             EXPECT_GE(t.Change("tone 150 Hz"), 3.0);
             EXPECT_LE(t.Change("tone 2000 Hz"), -3.0);  // the cut, not cancelled by the boosts
             EXPECT_GE(t.Change("tone 10000 Hz"), 3.0);
         }},
        {"pk4", [](const Table& t) { EXPECT_LE(t.GapChange(), -3.0); }},
        {"pk4-keyed",
         [](const Table& t) {
             // Ducked while the key sounds; the input's own passages, which
             // the key does not follow, kept as far apart as they were.
             const double ducking = (t.After("key silent") - t.After("key sounding")) -
                                    (t.Before("key silent") - t.Before("key sounding"));
             EXPECT_GE(ducking, 6.0);
             EXPECT_LT(std::fabs(t.GapChange()), 1.0);
         }},
        {"qhz", [](const Table& t) { EXPECT_LE(t.GapChange(), -3.0); }},
        {"reelcore",
         [](const Table& t) {
             EXPECT_LE(t.GapChange(), -3.0);
             EXPECT_GE(t.Change("tone 10000 Hz") - t.Change("tone 2000 Hz"), 1.0);  // the brighter top
         }},
        {"j4011",
         [](const Table& t) {
             EXPECT_LE(t.After("peak"), 0.0);
             EXPECT_GE(t.Change("quiet passages"), 3.0);
             EXPECT_LE(t.GapChange(), -3.0);
         }},
        {"ixornel",
         [](const Table& t) {
             EXPECT_LE(t.Change("5-9 kHz bursts"), -6.0);
             EXPECT_LT(std::fabs(t.Change("voice in gaps")), 1.0);
         }},
        {"wq9",
         [](const Table& t) {
             // A dotted quarter at 100 BPM; the echoes fill the quiet passages.
             ASSERT_TRUE(t.echoMs.has_value());
             EXPECT_NEAR(*t.echoMs, 900, 20);
             EXPECT_LE(t.GapChange(), -3.0);
         }},
    };
    return checks;
}

// A demo word with its out/ folder moved to the test's own.
std::string InFolder(const ScratchFolder& i_folder, const std::string& i_word)
{
    return i_word.rfind("out/", 0) == 0 ? i_folder / i_word.substr(4) : i_word;
}

} // namespace

TEST(DemoRenders, EachProductsTableShowsWhatItDoes)
{
    const std::vector<DemoRender> renders = ReadDemoRenders();
    ASSERT_GE(renders.size(), 8u);
    ScratchFolder folder("zovud-demo-renders");
    // The files the demo makes before its renders.
    const std::vector<std::vector<std::string>> made = {
        {"example.wav"}, {"stereo", "example-stereo.wav"}, {"sibilant", "sibilant.wav"}, {"key", "key.wav"}};
    for (std::vector<std::string> words : made) {
        words.back() = folder / words.back();
        words.insert(words.begin(), ZOVUD_EXAMPLE_EXE);
        const HostRun run = RunProgram(words);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    for (const DemoRender& render : renders) {
        SCOPED_TRACE(render.name + ": " + render.type + " with " + render.settings);
        const auto check = Checks().find(render.name);
        ASSERT_NE(check, Checks().end()) << "a demo render without a figure checked";
        std::vector<std::string> process = {"process", "--type", render.type};
        for (const std::string& setting : Words(render.settings))
            process.insert(process.end(), {"--set", setting});
        for (const std::string& word : Words(render.extra))
            process.push_back(InFolder(folder, word));
        const std::string input = InFolder(folder, render.input);
        const std::string output = folder / (render.name + ".wav");
        process.insert(process.end(), {"--in", input, "--out", output});
        const HostRun rendered = RunZovudHost(process);
        ASSERT_EQ(rendered.status, 0) << rendered.err;

        std::vector<std::string> compare = {ZOVUD_EXAMPLE_EXE, "compare", input, output};
        for (const std::string& word : Words(render.measures))
            compare.push_back(InFolder(folder, word));
        const HostRun compared = RunProgram(compare);
        ASSERT_EQ(compared.status, 0) << compared.err;
        SCOPED_TRACE(compared.out);
        check->second(ReadTable(compared.out));
    }
}

#ifdef ZOVUD_DRUM_TRACK_EXE
// The demo's drum run and its two pictures, run as scripts/demo runs them
// (its lines from the drum track to the pictures' scratch folder): the
// Samples picture is the Samples page, drawn after a --state restore.
TEST(DemoRenders, TheDrumsSamplesPictureIsTheSamplesPage)
{
    const std::string script = ReadWhole(std::string(ZOVUD_SOURCE_DIR) + "/scripts/demo");
    const size_t from = script.find("\"$drummer\" track");
    const std::string last = "rm -rf \"$scratch\"\n";
    const size_t to = script.find(last, from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string lines = script.substr(from, to + last.size() - from);
    ASSERT_NE(lines.find("--state out/drums.state"), std::string::npos) << lines;
    ASSERT_NE(lines.find("--png out/drums-samples.png --page Samples"), std::string::npos) << lines;
    ScratchFolder folder("zovud-demo-drums");
    std::filesystem::create_directories(folder.path / "out");
    const HostRun run = RunProgram({"/bin/bash", "-c",
                                    "set -euo pipefail; cd '" + folder.path.string() + "'; export ZOVUD_BUNDLE='" +
                                        ZOVUD_BUNDLE_DIR + "'; host='" + ZOVUD_HOST_EXE + "'; drummer='" +
                                        ZOVUD_DRUM_TRACK_EXE + "'\n" + lines + "test -n \"$drumpicture\""});
    ASSERT_EQ(run.status, 0) << run.err << ReadWhole(folder / "out/drums-progress.txt");
    int width = 0, height = 0;
    const std::vector<uint8_t> rgb = testsupport::ReadPngRgb(folder / "out/drums-samples.png", &width, &height);
    EXPECT_EQ(width, 1044);
    EXPECT_EQ(height, 460);
    // The Samples tab lit blue, the Timeline tab grey.
    ASSERT_EQ(rgb.size(), size_t(width) * size_t(height) * 3);
    const auto at = [&](int i_x, int i_y) { return &rgb[(size_t(i_y) * size_t(width) + size_t(i_x)) * 3]; };
    EXPECT_GT(int(at(584, 12)[2]), int(at(584, 12)[0]) + 100);
    EXPECT_LT(std::abs(int(at(394, 12)[2]) - int(at(394, 12)[0])), 30);
}
#endif
