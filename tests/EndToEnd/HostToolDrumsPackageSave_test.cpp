// zovud-host drums saves a package without ever moving or opening the
// user's file: the tool writes the host's staged file while its dialog names
// the package, so a run ended mid-save (a file-size limit), or runs saving
// and loading one package at once, always find the user's package whole
// under its name. Paths mean what the system makes of them (a ".." after a
// link leads out of the link's target), and a package whose load cut a
// sample down is not saved over itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "EndToEnd/DrumsRunFiles.h"
#include "EndToEnd/HostToolRun.h"

using namespace hosttooltest;

namespace {

// A decaying hit of the frames and channels; i_tone sets its pitch.
std::vector<float> Hit(int i_frames, float i_peak, int i_channels, double i_tone)
{
    std::vector<float> frames;
    for (int k = 0; k < i_frames; ++k)
        for (int c = 0; c < i_channels; ++c)
            frames.push_back(i_peak * float(std::exp(-k / 300.0) * std::sin(k * i_tone)) * (c == 0 ? 1.0f : 0.7f));
    return frames;
}

// Noise that deflate cannot shrink, so the package is as large as its audio.
std::vector<float> Noise(int i_frames, uint32_t i_seed)
{
    std::vector<float> frames(size_t(i_frames) * 2);
    uint32_t state = i_seed;
    for (float& value : frames) {
        state = state * 1664525u + 1013904223u;
        value = float(int32_t(state)) / 4.3e9f;
    }
    return frames;
}

// Whether the bytes are a whole zip archive with at least i_entries entries,
// by the format: a local header first, and an end record whose central
// directory ends where the record starts and whose comment runs to the end.
bool IsWholeArchive(const std::string& i_bytes, size_t i_entries)
{
    if (i_bytes.size() < 22 || i_bytes.compare(0, 4, "PK\x03\x04") != 0)
        return false;
    const auto word16 = [&](size_t i_at) {
        return size_t(uint8_t(i_bytes[i_at])) | size_t(uint8_t(i_bytes[i_at + 1])) << 8;
    };
    const auto word32 = [&](size_t i_at) { return word16(i_at) | word16(i_at + 2) << 16; };
    const size_t end = i_bytes.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > i_bytes.size())
        return false;
    return end + 22 + word16(end + 20) == i_bytes.size() && word32(end + 16) + word32(end + 12) == end &&
           word16(end + 10) >= i_entries;
}

// The uncompressed size of each sample entry of a package, as Python's own
// zip reader lists it.
std::vector<long> EntrySizes(const std::string& i_package)
{
    const std::string command =
        "python3 '" ZOVUD_SOURCE_DIR "/tests/PQM/Source/PackageProbe.py' list '" + i_package + "' 2>&1";
    std::vector<long> sizes;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return sizes;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        char name[1024] = {};
        long size = 0;
        if (std::sscanf(line, "entry\t%1023[^\t]\t%*[^\t]\t%ld", name, &size) == 2 && std::string(name) != "Info.hpx")
            sizes.push_back(size);
    }
    pclose(pipe);
    return sizes;
}

std::string LastError(const HostRun& i_run)
{
    const size_t at = i_run.err.rfind("zovud-host drums: ");
    return at == std::string::npos ? i_run.err : i_run.err.substr(at, i_run.err.find('\n', at) - at);
}

} // namespace

// A run that ends while the tool writes the package (a write past the file
// size limit, which ends the run by its signal as under a shell's ulimit,
// or fails) leaves the user's package and MIDI file byte for byte as they
// were, under their names.
TEST(HostToolDrumsPackageSave, ARunEndedMidSaveLeavesTheUsersFilesAsTheyWere)
{
    ScratchFolder folder("zovud-drums-save-limit");
    WriteTrack(folder / "snare.wav", SnareTrack(42, 1));
    WriteFloatWav(folder / "a.wav", Noise(44100, 1), 44100, 2);
    WriteFloatWav(folder / "b.wav", Noise(44100, 2), 44100, 2);
    ASSERT_EQ(RunZovudHost({"drums", "--in", folder / "snare.wav", "--samples", "0=" + folder / "a.wav",
                            "--save-package", folder / "kit.hpx"})
                  .status,
              0);
    std::ofstream(folder / "t.mid", std::ios::binary) << "the user's MIDI file";
    const std::string package = ReadWhole(folder / "kit.hpx");
    ASSERT_GT(package.size(), 200000u);
    for (const bool signalled : {true, false}) {
        SCOPED_TRACE(signalled ? "ended by the signal" : "the write fails");
        HostRunOptions options;
        options.fileSizeLimit = 50 * 1024;
        options.fileSizeSignal = signalled;
        const HostRun run = RunZovudHost({"drums", "--in", folder / "snare.wav", "--samples", "0=" + folder / "b.wav",
                                          "--midi", folder / "t.mid", "--save-package", folder / "kit.hpx"},
                                         options);
        EXPECT_EQ(run.status, signalled ? -1 : 1) << run.err;
        if (!signalled) {
            EXPECT_NE(run.err.find("the package '" + folder / "kit.hpx" + "' was not written"), std::string::npos)
                << run.err;
        }
        EXPECT_TRUE(ReadWhole(folder / "kit.hpx") == package) << "the package changed";
        EXPECT_EQ(ReadWhole(folder / "t.mid"), "the user's MIDI file");
    }
}

// Six runs saving one package at once, and three loading it meanwhile:
// every load takes it, every save succeeds, and whenever it is looked at the
// package is there under its name and a whole archive.
TEST(HostToolDrumsPackageSave, ConcurrentSavesAndLoadsAlwaysFindTheWholePackage)
{
    ScratchFolder folder("zovud-drums-save-race");
    WriteTrack(folder / "snare.wav", SnareTrack(43, 1));
    WriteFloatWav(folder / "hit.wav", Hit(20000, 0.8f, 2, 0.3), 44100, 2);
    const std::vector<std::string> save = {"drums", "--in", folder / "snare.wav", "--samples",
                                           "0=" + folder / "hit.wav", "--save-package", folder / "kit.hpx"};
    // A load writes its triggers, each to a file of its own.
    const auto load = [&](size_t i_reader) {
        return std::vector<std::string>{"drums", "--in", folder / "snare.wav", "--package", folder / "kit.hpx",
                                        "--triggers", folder / ("loaded" + std::to_string(i_reader) + ".csv")};
    };
    ASSERT_EQ(RunZovudHost(save).status, 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<HostRun> runs(9);
        std::atomic<bool> done = false;
        int looks = 0, missing = 0, torn = 0;
        std::thread watcher([&] {
            while (!done) {
                std::ifstream file(folder / "kit.hpx", std::ios::binary);
                if (!file) {
                    ++missing;
                    continue;
                }
                const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
                torn += IsWholeArchive(bytes, 2) ? 0 : 1;
                ++looks;
            }
        });
        std::vector<std::thread> starts;
        for (size_t k = 0; k < runs.size(); ++k)
            starts.emplace_back([&, k] { runs[k] = RunZovudHost(k < 6 ? save : load(k - 6)); });
        for (std::thread& start : starts)
            start.join();
        done = true;
        watcher.join();
        for (size_t k = 0; k < runs.size(); ++k)
            EXPECT_EQ(runs[k].status, 0) << (k < 6 ? "save: " : "load: ") << runs[k].err;
        EXPECT_GT(looks, 0);
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(torn, 0);
        EXPECT_TRUE(IsWholeArchive(ReadWhole(folder / "kit.hpx"), 2));
    }
    std::vector<std::string> names = folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"hit.wav", "kit.hpx", "loaded0.csv", "loaded1.csv", "loaded2.csv",
                                               "snare.wav"}));
}

// With "sub" a link to "other/deep", "sub/../X" is "other/X", as the system
// opens it: the package loaded, the sample imported and the package saved
// are the ones there, and "./X" is left alone.
TEST(HostToolDrumsPackageSave, ADotDotAfterALinkMeansWhatTheSystemMakesOfIt)
{
    ScratchFolder folder("zovud-drums-dotdot");
    std::filesystem::create_directories(folder / "other/deep");
    std::filesystem::create_directory_symlink("other/deep", folder / "sub");
    WriteTrack(folder / "snare.wav", SnareTrack(44, 1));
    WriteFloatWav(folder / "S.wav", Hit(3000, 0.9f, 2, 0.3), 44100, 2);
    WriteFloatWav(folder / "other/S.wav", Hit(3000, 0.4f, 2, 0.05), 44100, 2);
    for (const std::string& at : {std::string(""), std::string("other/")})
        ASSERT_EQ(RunZovudHost({"drums", "--in", folder / "snare.wav", "--samples", "0=" + folder / (at + "S.wav"),
                                "--save-package", folder / (at + "P.hpx")})
                      .status,
                  0);
    int renders = 0;
    const auto render = [&](const std::string& i_option, const std::string& i_value) {
        const std::string out = folder / ("render" + std::to_string(++renders) + ".wav");
        const HostRun run = RunZovudHost({"drums", "--in", folder / "snare.wav", i_option, i_value, "--out", out});
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadSamples(out);
    };
    const struct {
        const char* option;
        std::string prefix;
        const char* name;
    } inputs[] = {{"--package", "", "P.hpx"}, {"--samples", "0=", "S.wav"}};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.option);
        const std::vector<float> through = render(input.option, input.prefix + folder / "sub/../" + input.name);
        const std::vector<float> there = render(input.option, input.prefix + folder / "other/" + input.name);
        const std::vector<float> here = render(input.option, input.prefix + folder / input.name);
        ASSERT_FALSE(there.empty());
        EXPECT_TRUE(through == there) << "not the file the system opens";
        EXPECT_FALSE(through == here) << "the lexical file";
    }

    const std::string here = ReadWhole(folder / "P.hpx");
    const std::string there = ReadWhole(folder / "other/P.hpx");
    const HostRun saved = RunZovudHost({"drums", "--in", folder / "snare.wav", "--samples", "0=" + folder / "S.wav",
                                        "--save-package", folder / "sub/../P.hpx"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.out.find("wrote " + folder / "sub/../P.hpx\n"), std::string::npos) << saved.out;
    EXPECT_TRUE(ReadWhole(folder / "P.hpx") == here) << "./P.hpx changed";
    EXPECT_FALSE(ReadWhole(folder / "other/P.hpx") == there) << "other/P.hpx was not saved";
    EXPECT_TRUE(IsWholeArchive(ReadWhole(folder / "other/P.hpx"), 2));
    // It holds the sample of this run: it renders as that sample does.
    EXPECT_EQ(render("--package", folder / "other/P.hpx"), render("--samples", "0=" + folder / "S.wav"));
}

// A package holding a sample its load cuts down (21 s of three channels,
// loaded as 20 s of two) would lose the rest for good if saved over itself:
// refused, naming the sample, the package and the run's other outputs
// untouched; saved under another name it holds the sample as loaded. A
// sample whose non-finite values the load replaced loses nothing and is
// saved over itself as before.
TEST(HostToolDrumsPackageSave, APackageWhoseLoadCutASampleDownIsNotSavedOverItself)
{
    ScratchFolder folder("zovud-drums-cut-over-itself");
    WriteTrack(folder / "snare.wav", SnareTrack(45, 1));
    WriteFloatWav(folder / "long.wav", Hit(21 * 44100, 0.7f, 3, 0.3), 44100, 3);
    std::vector<float> bad = Hit(2000, 0.7f, 2, 0.3);
    bad[100] = std::numeric_limits<float>::quiet_NaN();
    WriteFloatWav(folder / "bad.wav", bad, 44100, 2);
    for (const char* name : {"long", "bad"}) {
        SCOPED_TRACE(name);
        const std::string sample = folder / (std::string(name) + ".wav");
        const std::string package = folder / (std::string(name) + ".hpx");
        ASSERT_EQ(RunZovudHost({"drums", "--in", folder / "snare.wav", "--samples", "0=" + sample, "--save-package",
                                package})
                      .status,
                  0);
        const std::string before = ReadWhole(package);
        const HostRun over = RunZovudHost({"drums", "--in", folder / "snare.wav", "--package", package,
                                           "--save-package", package, "--triggers", folder / "d.csv"});
        if (std::string(name) == "bad") {
            EXPECT_EQ(over.status, 0) << over.err;
            continue;
        }
        EXPECT_EQ(over.status, 1) << over.err;
        EXPECT_EQ(LastError(over), "zovud-host drums: the package '" + package +
                                       "' is not saved over itself with the sample its load shortened "
                                       "(\"long.wav\"): save it under another name");
        EXPECT_TRUE(ReadWhole(package) == before) << "the package changed";
        EXPECT_FALSE(std::filesystem::exists(folder / "d.csv"));

        const HostRun elsewhere = RunZovudHost({"drums", "--in", folder / "snare.wav", "--package", package,
                                                "--save-package", folder / "cut.hpx"});
        ASSERT_EQ(elsewhere.status, 0) << elsewhere.err;
        EXPECT_TRUE(ReadWhole(package) == before) << "the package changed";
        // The package held the whole file; the one saved elsewhere holds
        // 20 s of two 32-bit channels and its file header.
        EXPECT_EQ(EntrySizes(package), std::vector<long>{long(std::filesystem::file_size(sample))});
        const std::vector<long> cut = EntrySizes(folder / "cut.hpx");
        ASSERT_EQ(cut.size(), 1u);
        EXPECT_GE(cut[0], 20L * 44100 * 2 * 4);
        EXPECT_LT(cut[0], 20L * 44100 * 2 * 4 + 200);
    }
}
