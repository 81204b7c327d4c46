// zovud-host drums on synthetic drum tracks with known hits: the trigger
// CSV against the hits, the MIDI file read back by a reader of our own
// written from the file format, the rendered track against the click path
// written from its filters, the host's buffer size, bad input and the saved
// state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <tuple>
#include <sys/stat.h>
#include <vector>

#include "EndToEnd/DrumsRunFiles.h"
#include "EndToEnd/HostToolRun.h"
#include "Support/KbxAnalysisRun.h"
#include "Support/KbxClickReference.h"
#include "Support/PngReadBack.h"
#include "Support/SyntheticDrumTrack.h"

using namespace hosttooltest;
using drumtrack::EDrum;

namespace {

// The note-ons of a Standard MIDI File in seconds, read from its bytes:
// header chunk, track chunks of delta-timed events with running status,
// tempo meta events (default 120 BPM).
std::vector<double> ReadMidiNoteSeconds(const std::string& i_bytes)
{
    const auto* b = reinterpret_cast<const uint8_t*>(i_bytes.data());
    auto word = [&](size_t i_at, int i_count) {
        uint32_t value = 0;
        for (int k = 0; k < i_count; ++k)
            value = value << 8 | b[i_at + size_t(k)];
        return value;
    };
    if (i_bytes.size() < 14 || i_bytes.compare(0, 4, "MThd") != 0)
        return {};
    const uint32_t division = word(12, 2);
    std::vector<std::pair<uint64_t, uint32_t>> tempos;  // tick, microseconds per quarter
    std::vector<uint64_t> notes;
    for (size_t at = 8 + word(4, 4); at + 8 <= i_bytes.size();) {
        const size_t end = std::min(i_bytes.size(), at + 8 + word(at + 4, 4));
        const bool track = i_bytes.compare(at, 4, "MTrk") == 0;
        size_t p = at + 8;
        uint64_t tick = 0;
        uint8_t status = 0;
        auto number = [&]() {
            uint64_t value = 0;
            while (p < end) {
                const uint8_t byte = b[p++];
                value = value << 7 | (byte & 0x7F);
                if (!(byte & 0x80))
                    break;
            }
            return value;
        };
        while (track && p < end) {
            tick += number();
            if (b[p] & 0x80)
                status = b[p++];
            if (status == 0xFF) {
                const uint8_t type = b[p++];
                const uint64_t length = number();
                if (type == 0x51 && length == 3)
                    tempos.emplace_back(tick, word(p, 3));
                p += length;
            } else if (status == 0xF0 || status == 0xF7) {
                p += number();
            } else {
                const int data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                if ((status & 0xF0) == 0x90 && b[p + 1] > 0)
                    notes.push_back(tick);
                p += size_t(data);
            }
        }
        at = end;
    }
    std::vector<double> seconds;
    for (const uint64_t note : notes) {
        double time = 0.0;
        uint64_t from = 0;
        uint32_t tempo = 500000;
        for (const auto& [at, value] : tempos) {
            if (at >= note)
                break;
            time += double(at - from) * tempo / 1e6 / division;
            from = at;
            tempo = value;
        }
        seconds.push_back(time + double(note - from) * tempo / 1e6 / division);
    }
    return seconds;
}

// A replacement hit loudest in its first frame, stereo.
void WriteHitSample(const std::string& i_path)
{
    std::vector<float> frames;
    for (int k = 0; k < 600; ++k) {
        const float v = float(std::exp(-k / 40.0) * (k % 2 ? -0.5 : 0.5));
        frames.push_back(k == 0 ? 0.9f : v);
        frames.push_back(k == 0 ? 0.8f : 0.8f * v);
    }
    WriteFloatWav(i_path, frames, 44100, 2);
}

// Each included trigger's hit is the loudest frame of both channels within
// 300 frames of it, at most one frame away.
void ExpectHitsOnTriggers(const std::vector<float>& i_out, const std::vector<int64_t>& i_triggers)
{
    ASSERT_FALSE(i_triggers.empty());
    ASSERT_TRUE(std::all_of(i_out.begin(), i_out.end(), [](float v) { return std::isfinite(v); }));
    const int64_t frames = int64_t(i_out.size() / 2);
    for (int c = 0; c < 2; ++c)
        for (const int64_t t : i_triggers) {
            int64_t loudest = -1;
            for (int64_t f = std::max<int64_t>(t - 300, 0); f < std::min(t + 300, frames); ++f)
                if (loudest < 0 || std::fabs(i_out[size_t(f * 2 + c)]) > std::fabs(i_out[size_t(loudest * 2 + c)]))
                    loudest = f;
            EXPECT_LE(std::llabs(loudest - t), 1) << "trigger at " << t << ", channel " << c;
        }
}

std::vector<std::string> Sorted(std::vector<std::string> i_names)
{
    std::sort(i_names.begin(), i_names.end());
    return i_names;
}

} // namespace

// One run on a snare track: the included triggers are the hits, the MIDI
// file holds one note per included trigger at its time, and without samples
// the track becomes the click path of the included triggers.
TEST(HostToolDrums, SnareTrackTriggersMidiNotesAndClicksAgree)
{
    ScratchFolder folder("zovud-drums-snare");
    const drumtrack::STrack track = SnareTrack(21, 8);
    WriteTrack(folder / "snare.wav", track);
    const HostRun run = RunZovudHost({"drums", "--in", folder / "snare.wav", "--out", folder / "out.wav",
                                      "--triggers", folder / "hits.csv", "--midi", folder / "hits.mid"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Analysis Pass 1 of"), std::string::npos) << "the passes' status on standard error";

    std::string header;
    const std::vector<CsvTrigger> rows = ReadTriggerCsv(ReadWhole(folder / "hits.csv"), &header);
    EXPECT_EQ(header, "position,seconds,velocity,included,loudness,onset,similarity");
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [](const CsvTrigger& a, const CsvTrigger& b) { return a.position < b.position; }));
    const std::vector<int64_t> included = IncludedPositions(rows);
    const kbxtest::SMatch match =
        kbxtest::MatchHits(included, track.PositionsOf(EDrum::e_snare), track.m_sampleRate * 5 / 1000);
    std::printf("zovud-host drums on a snare track: %d hits, %d included triggers, precision %.3f, recall %.3f\n",
                match.m_expected, match.m_detected, match.Precision(), match.Recall());
    EXPECT_GE(match.Precision(), 0.95);
    EXPECT_GE(match.Recall(), 0.95);
    EXPECT_NE(run.out.find("triggers: " + std::to_string(rows.size()) + " found, " +
                           std::to_string(included.size()) + " included"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("detected polarity: "), std::string::npos);

    // One note per included trigger, at its time (the file's ticks are far
    // finer than a sample).
    const std::vector<double> notes = ReadMidiNoteSeconds(ReadWhole(folder / "hits.mid"));
    ASSERT_EQ(notes.size(), included.size());
    for (size_t k = 0; k < notes.size(); ++k)
        EXPECT_NEAR(notes[k], double(included[k]) / track.m_sampleRate, 1.0 / track.m_sampleRate) << k;

    // The rendered track: each included trigger's click in the next of the
    // eight slots, at the level of its velocity.
    std::vector<std::tuple<int64_t, int, double>> clicks;
    for (const CsvTrigger& row : rows)
        if (row.included)
            clicks.emplace_back(row.position, int(clicks.size() % 8),
                                kbxtest::ClickAmplitude(uint16_t(std::lround(row.velocity * 32767.0))));
    const std::vector<float> expected = kbxtest::ReferenceClicks(size_t(track.Frames()), clicks);
    const std::vector<float> out = ReadSamples(folder / "out.wav");
    ASSERT_EQ(out.size(), size_t(track.Frames()) * 2);
    for (size_t f = 0; f < expected.size(); ++f)
        for (size_t c = 0; c < 2; ++c)
            ASSERT_NEAR(out[f * 2 + c], expected[f], 1e-5) << "frame " << f << " channel " << c;
}

// With a replacement sample in set 0 the rendered track has the sample's hit
// on each included trigger; the package the run saves brings the same
// samples into the next run, which renders the same track.
TEST(HostToolDrums, ReplacementSampleLandsOnTheTriggersAndTravelsInAPackage)
{
    ScratchFolder folder("zovud-drums-replace");
    WriteTrack(folder / "snare.wav", SnareTrack(26, 4));
    WriteHitSample(folder / "hit.wav");
    const HostRun first = RunZovudHost({"drums", "--in", folder / "snare.wav", "--out", folder / "a.wav",
                                        "--samples", "0=" + folder / "hit.wav", "--triggers", folder / "a.csv",
                                        "--save-package", folder / "kit.hpx"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("wrote " + folder / "kit.hpx"), std::string::npos);
    std::string header;
    const std::vector<int64_t> included = IncludedPositions(ReadTriggerCsv(ReadWhole(folder / "a.csv"), &header));
    const std::vector<float> replaced = ReadSamples(folder / "a.wav");
    ExpectHitsOnTriggers(replaced, included);

    const HostRun again = RunZovudHost(
        {"drums", "--in", folder / "snare.wav", "--out", folder / "b.wav", "--package", folder / "kit.hpx"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(ReadSamples(folder / "b.wav") == replaced) << "the package's samples render as the originals did";
    const HostRun clicks =
        RunZovudHost({"drums", "--in", folder / "snare.wav", "--out", folder / "c.wav"});
    ASSERT_EQ(clicks.status, 0) << clicks.err;
    EXPECT_FALSE(ReadSamples(folder / "c.wav") == replaced) << "without samples the render clicks";
}

// The host's AudioSuite buffer size changes nothing the run writes; the
// track outside the selection stays as it was, and the triggers lie in it.
TEST(HostToolDrums, BlockSizesGiveTheSameTriggersAndTrack)
{
    ScratchFolder folder("zovud-drums-blocks");
    WriteTrack(folder / "snare.wav", SnareTrack(22, 2));
    const std::vector<float> original = ReadSamples(folder / "snare.wav");
    std::vector<std::string> csvs;
    std::vector<std::vector<float>> outs;
    for (const char* block : {"64", "1024", "4096"}) {
        SCOPED_TRACE(block);
        const std::string name = std::string("b") + block;
        const HostRun run = RunZovudHost({"drums", "--in", folder / "snare.wav", "--out", folder / (name + ".wav"),
                                          "--triggers", folder / (name + ".csv"), "--block", block,
                                          "--selection", "0.25:3.5"});
        ASSERT_EQ(run.status, 0) << run.err;
        csvs.push_back(ReadWhole(folder / (name + ".csv")));
        outs.push_back(ReadSamples(folder / (name + ".wav")));
    }
    EXPECT_GT(LineCount(csvs[0]), 2);
    const size_t start = 11025 * 2, end = 154350 * 2;  // 0.25 s and 3.5 s, two channels
    ASSERT_EQ(outs[0].size(), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + long(start), outs[0].begin()));
    EXPECT_TRUE(std::equal(original.begin() + long(end), original.end(), outs[0].begin() + long(end)));
    EXPECT_FALSE(std::equal(original.begin() + long(start), original.begin() + long(end), outs[0].begin() + long(start)));
    std::string header;
    for (const CsvTrigger& row : ReadTriggerCsv(csvs[0], &header)) {
        EXPECT_GE(row.position, 11025);
        EXPECT_LT(row.position, 154350);
    }
    for (size_t k = 1; k < csvs.size(); ++k) {
        EXPECT_EQ(csvs[k], csvs[0]);
        EXPECT_TRUE(outs[k] == outs[0]) << "the rendered tracks differ";
        EXPECT_FALSE(outs[k].empty());
    }
}

// Bad input: one error line on standard error (after the analysis's
// progress lines when it ran), exit status 1, nothing written.
TEST(HostToolDrums, BadInputGivesOneErrorAndWritesNothing)
{
    ScratchFolder folder("zovud-drums-bad");
    const drumtrack::STrack track = SnareTrack(23, 1);
    WriteTrack(folder / "snare.wav", track);
    WriteTrack(folder / "slow.wav", SnareTrack(23, 1, 22050));
    WriteTestTone(folder / "mono.wav", 44100, 4410);
    {
        std::ofstream text(folder / "notes.wav");
        text << "these are not samples\n";
    }
    // A package cut short.
    WriteHitSample(folder / "hit.wav");
    ASSERT_EQ(RunZovudHost({"drums", "--in", folder / "snare.wav", "--out", folder / "x.wav", "--samples",
                            "2=" + folder / "hit.wav", "--save-package", folder / "kit.hpx"})
                  .status,
              0);
    const std::string package = ReadWhole(folder / "kit.hpx");
    std::filesystem::remove(folder / "x.wav");
    std::filesystem::remove(folder / "kit.hpx");
    {
        std::ofstream cut(folder / "cut.hpx", std::ios::binary);
        cut << package.substr(0, package.size() / 2);
    }
    const std::vector<std::string> inputs = Sorted(folder.Names());
    char length[32];
    std::snprintf(length, sizeof length, "(0 to %.3f s)", double(track.Frames()) / track.m_sampleRate);
    const std::vector<std::string> outputs = {"--out", folder / "out.wav", "--triggers", folder / "t.csv",
                                              "--midi", folder / "t.mid", "--save-state", folder / "s.state"};
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--in", folder / "slow.wav"},
         "zovud-host drums: audio file '" + folder / "slow.wav" +
             "' runs at 22050 Hz; the bundle takes 44100, 48000, 88200, 96000, 176400 or 192000 Hz"},
        {{"--in", folder / "snare.wav", "--learn", "1:60"},
         "zovud-host drums: --learn 1:60 lies outside the track " + std::string(length)},
        {{"--in", folder / "snare.wav", "--selection", "59:60"},
         "zovud-host drums: --selection 59:60 lies outside the track " + std::string(length)},
        // Inside the track, but rounding to no frame.
        {{"--in", folder / "snare.wav", "--selection", "1:1.00001"},
         "zovud-host drums: --selection 1:1.00001 is too short: less than one frame at 44100 Hz"},
        {{"--in", folder / "snare.wav", "--selection", "0:1e-300"},
         "zovud-host drums: --selection 0:1e-300 is too short: less than one frame at 44100 Hz"},
        {{"--in", folder / "snare.wav", "--learn", "0:1e300"},
         "zovud-host drums: --learn 0:1e+300 lies outside the track " + std::string(length)},
        {{"--in", folder / "mono.wav"},
         "zovud-host drums: audio file '" + folder / "mono.wav" + "' has 1 channel; the drum tool takes 2"},
        {{"--in", folder / "missing.wav"},
         "zovud-host drums: cannot open '" + folder / "missing.wav" + "': No such file or directory"},
        {{"--in", folder / "snare.wav", "--samples", "1=" + folder / "notes.wav"},
         "zovud-host drums: the sample file '" + folder / "notes.wav" + "' was not loaded into set 1: "},
        {{"--in", folder / "snare.wav", "--package", folder / "cut.hpx"},
         "zovud-host drums: the package '" + folder / "cut.hpx" + "' was not loaded: "},
        {{"--in", folder / "snare.wav", "--save-package", folder / "empty.hpx"},
         "zovud-host drums: the package '" + folder / "empty.hpx" + "' was not written: the tool holds no samples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::vector<std::string> arguments = {"drums"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.insert(arguments.end(), outputs.begin(), outputs.end());
        const HostRun run = RunZovudHost(arguments);
        EXPECT_EQ(run.status, 1);
        std::vector<std::string> errors;
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Analysis Pass ", 0) != 0)
                errors.push_back(line);
        ASSERT_EQ(errors.size(), 1u) << run.err;
        EXPECT_EQ(errors[0].substr(0, c.error.size()), c.error);
        EXPECT_EQ(Sorted(folder.Names()), inputs);
    }
}

// The state a run saves brings back its settings in the next run.
TEST(HostToolDrums, SavedStateReproducesTheRunsSettings)
{
    ScratchFolder folder("zovud-drums-state");
    WriteTrack(folder / "snare.wav", SnareTrack(24, 2));
    const HostRun first = RunZovudHost({"drums", "--in", folder / "snare.wav", "--out", folder / "a.wav", "--triggers",
                                        folder / "a.csv", "--set", "Sensitivity=0.4", "--set", "Pad=-6 dB", "--set",
                                        "pinv=ON", "--save-state", folder / "run.state"});
    ASSERT_EQ(first.status, 0) << first.err;
    const HostRun plain = RunZovudHost(
        {"drums", "--in", folder / "snare.wav", "--out", folder / "plain.wav", "--triggers", folder / "plain.csv"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const HostRun again = RunZovudHost({"drums", "--in", folder / "snare.wav", "--out", folder / "b.wav", "--triggers",
                                        folder / "b.csv", "--state", folder / "run.state"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadWhole(folder / "b.csv"), ReadWhole(folder / "a.csv"));
    // The float WAV's header carries the time of writing: the samples are compared.
    EXPECT_TRUE(ReadSamples(folder / "b.wav") == ReadSamples(folder / "a.wav"));
    EXPECT_FALSE(ReadSamples(folder / "plain.wav") == ReadSamples(folder / "a.wav")) << "the settings change the render";
}

// After the run the tool's window is drawn on the page asked for, as the
// editor command draws it.
TEST(HostToolDrums, TheWindowIsDrawnOnThePageAskedFor)
{
    ScratchFolder folder("zovud-drums-png");
    WriteTrack(folder / "snare.wav", SnareTrack(25, 1));
    std::vector<std::vector<uint8_t>> pictures;
    for (const char* page : {"timeline", "Config"}) {
        const std::string png = folder / (std::string(page) + ".png");
        const HostRun run =
            RunZovudHost({"drums", "--in", folder / "snare.wav", "--out", folder / "out.wav", "--png", png, "--page", page});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("wrote " + png), std::string::npos);
        int width = 0, height = 0;
        pictures.push_back(testsupport::ReadPngRgb(png, &width, &height));
        EXPECT_EQ(width, 1044);
    }
    EXPECT_FALSE(pictures[0].empty());
    EXPECT_NE(pictures[0], pictures[1]) << "the two pages look alike";
}

// A run that fails at any of its outputs (a folder that does not exist, a
// full disk for the picture or the package) leaves every file that was
// there as it was and no temporary file behind: the outputs go in place
// together, only after all of them are complete.
TEST(HostToolDrums, AFailingRunKeepsEveryEarlierFile)
{
    ScratchFolder folder("zovud-drums-keep");
    WriteTrack(folder / "snare.wav", SnareTrack(27, 1));
    WriteHitSample(folder / "hit.wav");
    const std::vector<std::string> earlier = {"kit.hpx", "t.mid", "t.csv", "s.state", "w.png", "out.wav"};
    for (const std::string& name : earlier) {
        std::ofstream file(folder / name, std::ios::binary);
        file << "the user's " << name;
    }
    const std::vector<std::string> names = Sorted(folder.Names());
    const std::vector<std::string> outputs = {"--samples", "0=" + folder / "hit.wav", "--save-package",
                                              folder / "kit.hpx", "--midi", folder / "t.mid", "--triggers",
                                              folder / "t.csv"};
    const struct {
        std::vector<std::string> arguments;
        long fileSizeLimit;
        std::string error;
    } cases[] = {
        {{"--out", folder / "out.wav", "--save-state", folder / "none/x.st"}, -1,
         "cannot write '" + folder / "none/x.st" + "'"},
        {{"--save-state", folder / "s.state", "--png", folder / "w.png"}, 20000,
         "cannot write '" + folder / "w.png" + "'"},
        {{"--save-state", folder / "s.state"}, 600, "the package '" + folder / "kit.hpx" + "' was not written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> arguments = {"drums", "--in", folder / "snare.wav"};
        arguments.insert(arguments.end(), outputs.begin(), outputs.end());
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        HostRunOptions options;
        options.fileSizeLimit = c.fileSizeLimit;
        const HostRun run = RunZovudHost(arguments, options);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(Sorted(folder.Names()), names);
        for (const std::string& name : earlier)
            EXPECT_EQ(ReadWhole(folder / name), "the user's " + name);
    }
    // The same run with good targets replaces them all.
    std::vector<std::string> arguments = {"drums", "--in", folder / "snare.wav", "--save-state", folder / "s.state",
                                          "--out", folder / "out.wav"};
    arguments.insert(arguments.end(), outputs.begin(), outputs.end());
    const HostRun run = RunZovudHost(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Sorted(folder.Names()), names);
    EXPECT_EQ(ReadWhole(folder / "t.mid").substr(0, 4), "MThd");
    EXPECT_EQ(ReadWhole(folder / "kit.hpx").substr(0, 2), "PK");
}

// Outputs to FIFOs are written into them, as a reader at the other end
// takes them, and the FIFOs stay FIFOs. Without --out no render pass runs.
TEST(HostToolDrums, FifoTargetsAreWrittenInPlace)
{
    ScratchFolder folder("zovud-drums-fifo");
    WriteTrack(folder / "snare.wav", SnareTrack(28, 1));
    WriteHitSample(folder / "hit.wav");
    const std::vector<std::string> fifos = {"t.mid", "kit.hpx", "t.csv"};
    std::vector<std::string> read(fifos.size());
    std::vector<std::thread> readers;
    for (size_t k = 0; k < fifos.size(); ++k) {
        ASSERT_EQ(mkfifo((folder / fifos[k]).c_str(), 0600), 0);
        readers.emplace_back([&, k] { read[k] = ReadWhole(folder / fifos[k]); });
    }
    const HostRun run =
        RunZovudHost({"drums", "--in", folder / "snare.wav", "--samples", "0=" + folder / "hit.wav", "--midi",
                      folder / "t.mid", "--save-package", folder / "kit.hpx", "--triggers", folder / "t.csv"});
    for (std::thread& reader : readers)
        reader.join();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("wrote " + folder / "out"), std::string::npos);
    for (size_t k = 0; k < fifos.size(); ++k)
        EXPECT_EQ(std::filesystem::status(folder / fifos[k]).type(), std::filesystem::file_type::fifo) << fifos[k];
    EXPECT_EQ(read[0].substr(0, 4), "MThd");
    EXPECT_EQ(read[1].substr(0, 2), "PK");
    EXPECT_EQ(read[2].substr(0, 9), "position,");
    EXPECT_EQ(Sorted(folder.Names()), Sorted({"hit.wav", "kit.hpx", "snare.wav", "t.csv", "t.mid"}));
}

// A bad input is refused before any output is opened: a FIFO output with
// no reader does not hold the run. Should a run open it all the same, the
// guard opens the FIFO's other end after a while, so the run ends and the
// test fails rather than hangs.
TEST(HostToolDrums, ABadInputIsRefusedBeforeAFifoOutputIsOpened)
{
    ScratchFolder folder("zovud-drums-fifo-bad");
    WriteTrack(folder / "snare.wav", SnareTrack(28, 1));
    const std::string fifo = folder / "t.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--package", "/nonexistent.hpx"}, "cannot open '/nonexistent.hpx': No such file or directory"},
        {{"--samples", "0=/nonexistent.wav"}, "cannot open '/nonexistent.wav': No such file or directory"},
        {{"--state", folder / "none.state"}, folder / "none.state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> arguments = {"drums", "--in", folder / "snare.wav", "--triggers", fifo};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        bool released = false;
        std::thread guard([&] {
            std::unique_lock<std::mutex> hold(lock);
            if (ended.wait_for(hold, std::chrono::seconds(120), [&] { return done; }))
                return;
            released = true;
            hold.unlock();
            ReadWhole(fifo);
        });
        const HostRun run = RunZovudHost(arguments);
        {
            const std::lock_guard<std::mutex> hold(lock);
            done = true;
        }
        ended.notify_all();
        guard.join();
        EXPECT_FALSE(released) << "the run opened the FIFO before refusing its input";
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
    }
}

// The drum tool's MIDI and package writers put their own file at the
// temporary path; the file that goes in place still keeps the replaced
// one's mode, and through a link the link's target is replaced.
TEST(HostToolDrums, TheToolsWritersKeepTheModeAndTheLink)
{
    ScratchFolder folder("zovud-drums-modes");
    WriteTrack(folder / "snare.wav", SnareTrack(27, 1));
    WriteHitSample(folder / "hit.wav");
    std::filesystem::create_directory(folder / "kits");
    std::ofstream(folder / "kits/kit.hpx") << "EARLIER";
    std::ofstream(folder / "t.mid") << "EARLIER";
    ASSERT_EQ(chmod((folder / "kits/kit.hpx").c_str(), 0640), 0);
    ASSERT_EQ(chmod((folder / "t.mid").c_str(), 0600), 0);
    std::filesystem::create_symlink("kits/kit.hpx", folder / "kit.hpx");
    const HostRun run = RunZovudHost({"drums", "--in", folder / "snare.wav", "--samples", "0=" + folder / "hit.wav",
                                      "--midi", folder / "t.mid", "--save-package", folder / "kit.hpx"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "kit.hpx"));
    EXPECT_EQ(ReadWhole(folder / "kits/kit.hpx").substr(0, 2), "PK");
    EXPECT_EQ(ReadWhole(folder / "t.mid").substr(0, 4), "MThd");
    for (const auto& [name, mode] : {std::pair{"kits/kit.hpx", 0640}, std::pair{"t.mid", 0600}}) {
        struct stat info {};
        ASSERT_EQ(stat((folder / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode_t(mode)) << name;
    }
    EXPECT_EQ(Sorted(folder.Names()), Sorted({"hit.wav", "kit.hpx", "kits", "snare.wav", "t.mid"}));
    std::vector<std::string> kits;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "kits"))
        kits.push_back(entry.path().filename().string());
    EXPECT_EQ(kits, std::vector<std::string>{"kit.hpx"});
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool c_drumsSanitized = true;
#else
constexpr bool c_drumsSanitized = false;
#endif

// The drums command on a 10-minute stereo track: its peak memory stays
// within twice the track as floats plus 64 MB (the track is held once; the
// passes stream), whether or not the render pass runs.
TEST(HostToolDrums, TenMinutesStayWithinTwiceTheTrackPlus64MB)
{
    if (c_drumsSanitized)
        GTEST_SKIP() << "the sanitizer's own memory hides the command's";
    ScratchFolder folder("zovud-drums-long");
    const drumtrack::STrack groove = SnareTrack(29, 4);
    const int64_t frames = int64_t(groove.m_sampleRate) * 600;
    {
        // The groove over and over, written piece by piece.
        SF_INFO info{};
        info.channels = 2;
        info.samplerate = groove.m_sampleRate;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open((folder / "long.wav").c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        std::vector<float> interleaved(size_t(groove.Frames()) * 2);
        for (int64_t f = 0; f < groove.Frames(); ++f) {
            interleaved[size_t(f) * 2] = groove.m_left[size_t(f)];
            interleaved[size_t(f) * 2 + 1] = groove.m_right[size_t(f)];
        }
        for (int64_t written = 0; written < frames;) {
            const int64_t piece = std::min(groove.Frames(), frames - written);
            ASSERT_EQ(sf_writef_float(file, interleaved.data(), piece), piece);
            written += piece;
        }
        sf_close(file);
    }
    const double trackMegabytes = double(frames) * 2 * sizeof(float) / (1024.0 * 1024.0);
    for (const bool render : {true, false}) {
        SCOPED_TRACE(render ? "with --out" : "triggers only");
        std::vector<std::string> arguments = {"drums", "--in", folder / "long.wav", "--triggers", folder / "t.csv"};
        if (render)
            arguments.insert(arguments.end(), {"--out", folder / "out.wav"});
        const HostRun run = RunZovudHost(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        const double peakMegabytes = double(run.peakKilobytes) / 1024.0;
        EXPECT_LE(peakMegabytes, 2.0 * trackMegabytes + 64.0) << "track " << trackMegabytes << " MB";
        RecordProperty(render ? "peakKilobytesWithOut" : "peakKilobytesTriggersOnly", int(run.peakKilobytes));
    }
    EXPECT_EQ(ReadSamples(folder / "out.wav").size(), size_t(frames) * 2);
}
