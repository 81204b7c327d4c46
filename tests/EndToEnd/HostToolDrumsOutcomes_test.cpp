// zovud-host drums says what its learning run, its samples and its package
// did: a learn range with nothing to learn is an error, samples the tool
// changed or cut are notes, a package's unreadable entries are notes, and a
// package brings back the samples so that they render as they did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "EndToEnd/DrumsRunFiles.h"
#include "EndToEnd/HostToolRun.h"
#include "Support/SyntheticDrumTrack.h"

using namespace hosttooltest;
using drumtrack::EDrum;

namespace {

// Three snare hits (0.5 s, 1.5 s, 2.5 s) over a noise floor; 3 s.
drumtrack::STrack ThreeHits(double i_noiseDb)
{
    return drumtrack::RenderHits(44100, 3 * 44100,
                                 {{EDrum::e_snare, 22050, 0.0}, {EDrum::e_snare, 66150, -3.0},
                                  {EDrum::e_snare, 110250, -6.0}},
                                 i_noiseDb, 7);
}

std::vector<std::string> Sorted(std::vector<std::string> i_names)
{
    std::sort(i_names.begin(), i_names.end());
    return i_names;
}

// A decaying stereo hit of the frames, the right channel at i_right of the left.
std::vector<float> HitFrames(int i_frames, float i_peak, int i_channels, float i_right = 0.8f)
{
    std::vector<float> frames;
    for (int k = 0; k < i_frames; ++k) {
        const float v = i_peak * float(std::exp(-k / 300.0) * std::sin(k * 0.3));
        frames.push_back(v);
        for (int c = 1; c < i_channels; ++c)
            frames.push_back(v * (c == 1 ? i_right : 0.5f));
    }
    return frames;
}

std::vector<std::string> Lines(const std::string& i_text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = i_text.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(i_text.substr(from, at - from));
    return lines;
}

bool HasLineStarting(const std::string& i_text, const std::string& i_start)
{
    const std::vector<std::string> lines = Lines(i_text);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(i_start, 0) == 0; });
}

} // namespace

// A learning run over silence, or over a stretch of the analysed selection
// without a hit, learns nothing: the run says so, exits 1 and writes nothing.
TEST(HostToolDrumsOutcomes, ALearnRangeWithNothingToLearnIsAnError)
{
    ScratchFolder folder("zovud-drums-learn-nothing");
    WriteTrack(folder / "silent-gaps.wav", ThreeHits(-std::numeric_limits<double>::infinity()));
    WriteTrack(folder / "noisy.wav", ThreeHits(-50.0));
    const std::vector<std::string> inputs = Sorted(folder.Names());
    const struct {
        const char* track;
        const char* error;
    } cases[] = {
        {"silent-gaps.wav", "zovud-host drums: --learn 0.900 s to 1.200 s is silent: there is no hit to learn"},
        {"noisy.wav", "zovud-host drums: --learn 0.900 s to 1.200 s holds no hit the analysis finds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        const HostRun run = RunZovudHost({"drums", "--in", folder / c.track, "--out", folder / "out.wav", "--learn",
                                          "0.9:1.2", "--triggers", folder / "t.csv", "--save-state",
                                          folder / "s.state"});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(HasLineStarting(run.err, c.error)) << run.err;
        EXPECT_EQ(run.out.find("learnt from"), std::string::npos) << run.out;
        EXPECT_EQ(Sorted(folder.Names()), inputs);
    }
}

// A learning run over a hit works; the drum it learnt lives in the instance
// only, which a saved state's note says.
TEST(HostToolDrumsOutcomes, SavingTheStateAfterLearningSaysTheLearntDrumIsNotInIt)
{
    ScratchFolder folder("zovud-drums-learn-state");
    WriteTrack(folder / "hits.wav", ThreeHits(-60.0));
    const std::string note = "note: the drum learnt from --learn is not part of the state in '" +
                             folder / "s.state" + "'";
    const HostRun saved = RunZovudHost({"drums", "--in", folder / "hits.wav", "--out", folder / "out.wav", "--learn",
                                        "0.45:0.8", "--save-state", folder / "s.state"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(HasLineStarting(saved.err, note)) << saved.err;
    EXPECT_NE(saved.out.find("learnt from 0.450 s to 0.800 s"), std::string::npos) << saved.out;
    // Without --save-state there is nothing to say.
    const HostRun plain =
        RunZovudHost({"drums", "--in", folder / "hits.wav", "--out", folder / "out2.wav", "--learn", "0.45:0.8"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(HasLineStarting(plain.err, "note:")) << plain.err;
}

// With no trigger to write, the MIDI file is not written and the run says why.
TEST(HostToolDrumsOutcomes, AMidiFileWithoutTriggersFailsWithTheReason)
{
    ScratchFolder folder("zovud-drums-midi-none");
    WriteFloatWav(folder / "silence.wav", std::vector<float>(2 * 44100, 0.0f), 44100, 2);
    const HostRun run =
        RunZovudHost({"drums", "--in", folder / "silence.wav", "--out", folder / "out.wav", "--midi", folder / "t.mid"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(HasLineStarting(run.err, "zovud-host drums: the MIDI file '" + folder / "t.mid" +
                                             "' was not written: the analysis found no trigger to write"))
        << run.err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"silence.wav"});
}

// Samples the tool takes with a remark are loaded, the remark a note: six
// channels (the first two kept), 25 seconds (20 kept), and samples that are
// no finite number (made 0 or full scale, counted), which then never reach
// the rendered track.
TEST(HostToolDrumsOutcomes, SamplesTakenWithARemarkAreLoadedAndNoted)
{
    ScratchFolder folder("zovud-drums-sample-notes");
    WriteTrack(folder / "hits.wav", ThreeHits(-60.0));
    WriteFloatWav(folder / "six.wav", HitFrames(2000, 0.7f, 6), 44100, 6);
    std::vector<float> longHit = HitFrames(25 * 44100, 0.7f, 1);
    WriteFloatWav(folder / "long.wav", longHit, 44100, 1);
    std::vector<float> bad = HitFrames(2000, 0.7f, 2);
    bad[100] = std::numeric_limits<float>::quiet_NaN();
    bad[301] = std::numeric_limits<float>::infinity();
    WriteFloatWav(folder / "bad.wav", bad, 44100, 2);
    const HostRun run = RunZovudHost({"drums", "--in", folder / "hits.wav", "--out", folder / "out.wav", "--samples",
                                      "0=" + folder / "six.wav", "--samples", "1=" + folder / "long.wav",
                                      "--samples", "2=" + folder / "bad.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> notes = {
        "sample '" + folder / "six.wav" + "': Only the first two channels were imported. six.wav",
        "sample '" + folder / "long.wav" + "': File has been truncated to 20 seconds. long.wav",
        "sample '" + folder / "bad.wav" +
            "': 2 samples were not a number or infinite and became 0 or full scale. bad.wav",
    };
    for (const std::string& note : notes)
        EXPECT_NE(run.out.find(note + "\n"), std::string::npos) << note << "\n" << run.out;
    const std::vector<float> out = ReadSamples(folder / "out.wav");
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
}

// The same samples render the same whether imported file by file (here the
// two channel files of a pair, one after the other) or loaded from the
// package a run saved; twice from the package too.
TEST(HostToolDrumsOutcomes, APackageRoundTripRendersSampleForSampleAsTheImport)
{
    ScratchFolder folder("zovud-drums-roundtrip");
    WriteTrack(folder / "hits.wav", ThreeHits(-60.0));
    // A pair whose left file alone is louder than the pair.
    WriteFloatWav(folder / "hit.L.wav", HitFrames(3000, 0.9f, 1), 44100, 1);
    WriteFloatWav(folder / "hit.R.wav", HitFrames(3000, 0.2f, 1), 44100, 1);
    WriteFloatWav(folder / "soft.wav", HitFrames(3000, 0.3f, 2), 44100, 2);
    const HostRun imported = RunZovudHost({"drums", "--in", folder / "hits.wav", "--out", folder / "a.wav",
                                           "--samples", "0=" + folder / "hit.L.wav", "--samples",
                                           "0=" + folder / "hit.R.wav", "--samples", "0=" + folder / "soft.wav",
                                           "--set", "Interval Spacing=NORMALIZED", "--save-package",
                                           folder / "kit.hpx"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const std::vector<float> a = ReadSamples(folder / "a.wav");
    ASSERT_FALSE(a.empty());
    for (const char* name : {"b.wav", "c.wav"}) {
        SCOPED_TRACE(name);
        const HostRun loaded = RunZovudHost(
            {"drums", "--in", folder / "hits.wav", "--out", folder / name, "--package", folder / "kit.hpx"});
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        const std::vector<float> b = ReadSamples(folder / name);
        ASSERT_EQ(b.size(), a.size());
        size_t differing = 0;
        float largest = 0.0f;
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k] != b[k]) {
                ++differing;
                largest = std::max(largest, std::fabs(a[k] - b[k]));
            }
        EXPECT_EQ(differing, 0u) << "largest difference " << largest;
    }
}

// A package whose archive and chunks read but one of whose entries is
// missing and one does not decode: the rest loads, each skipped entry is a
// note with its name, and the run goes on.
TEST(HostToolDrumsOutcomes, APackageWithUnreadableEntriesLoadsTheRestAndNotesThem)
{
    ScratchFolder folder("zovud-drums-gapped");
    WriteTrack(folder / "hits.wav", ThreeHits(-60.0));
    for (const char* name : {"one.wav", "two.wav", "three.wav"})
        WriteFloatWav(folder / name, HitFrames(2000, 0.5f, 2), 44100, 2);
    ASSERT_EQ(RunZovudHost({"drums", "--in", folder / "hits.wav", "--out", folder / "a.wav", "--samples",
                            "0=" + folder / "one.wav", "--samples", "1=" + folder / "two.wav", "--samples",
                            "2=" + folder / "three.wav", "--save-package", folder / "kit.hpx"})
                  .status,
              0);
    const std::string command = "python3 '" ZOVUD_SOURCE_DIR "/tests/PQM/Source/PackageProbe.py' gapped '" +
                                folder / "kit.hpx" + "' '" + folder / "gapped.hpx" + "' 2>&1";
    std::string probe;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe))
        probe += buffer;
    ASSERT_EQ(pclose(pipe), 0) << probe;
    std::vector<std::string> spoiled;
    for (const std::string& line : Lines(probe))
        if (const size_t tab = line.find('\t'); tab != std::string::npos)
            spoiled.push_back(line.substr(tab + 1));
    ASSERT_EQ(spoiled.size(), 2u) << probe;

    const HostRun run = RunZovudHost({"drums", "--in", folder / "hits.wav", "--out", folder / "b.wav", "--package",
                                      folder / "gapped.hpx", "--triggers", folder / "b.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string prefix = "package '" + folder / "gapped.hpx" + "': ";
    for (const std::string& name : spoiled) {
        const std::vector<std::string> lines = Lines(run.out);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(prefix, 0) == 0 && l.find("\"" + name + "\"") != std::string::npos;
        })) << name << "\n" << run.out;
    }
    // The one sample left plays: the render is not the click path.
    const HostRun clicks = RunZovudHost({"drums", "--in", folder / "hits.wav", "--out", folder / "c.wav"});
    ASSERT_EQ(clicks.status, 0) << clicks.err;
    EXPECT_FALSE(ReadSamples(folder / "b.wav") == ReadSamples(folder / "c.wav"));

    // Saved over itself (by its name or through a link) it would lose the
    // skipped entries for good: refused, naming them, the package and the
    // run's other outputs untouched. Saved elsewhere it holds what loaded.
    const std::string gapped = ReadWhole(folder / "gapped.hpx");
    std::filesystem::create_symlink("gapped.hpx", folder / "mine.hpx");
    for (const std::string& save : {folder / "gapped.hpx", folder / "mine.hpx"}) {
        SCOPED_TRACE(save);
        const HostRun over = RunZovudHost({"drums", "--in", folder / "hits.wav", "--package", folder / "gapped.hpx",
                                           "--save-package", save, "--triggers", folder / "d.csv"});
        EXPECT_EQ(over.status, 1);
        const std::string error = over.err.substr(over.err.rfind("zovud-host drums: "));
        EXPECT_EQ(error.rfind("zovud-host drums: the package '" + folder / "gapped.hpx" + "' is not saved over itself", 0),
                  0u)
            << error;
        for (const std::string& name : spoiled)
            EXPECT_NE(error.find("\"" + name + "\""), std::string::npos) << name << "\n" << error;
        EXPECT_NE(error.find("save it under another name"), std::string::npos) << error;
        EXPECT_EQ(ReadWhole(folder / "gapped.hpx"), gapped);
        EXPECT_FALSE(std::filesystem::exists(folder / "d.csv"));
    }
    const HostRun elsewhere = RunZovudHost({"drums", "--in", folder / "hits.wav", "--package", folder / "gapped.hpx",
                                            "--save-package", folder / "kept.hpx", "--out", folder / "d.wav"});
    ASSERT_EQ(elsewhere.status, 0) << elsewhere.err;
    EXPECT_EQ(ReadWhole(folder / "gapped.hpx"), gapped);
    // The package saved renders as the one it came from.
    const HostRun again = RunZovudHost({"drums", "--in", folder / "hits.wav", "--package", folder / "kept.hpx",
                                        "--out", folder / "e.wav"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadSamples(folder / "e.wav"), ReadSamples(folder / "b.wav"));
}
