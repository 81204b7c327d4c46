// A file written to standard output ("-") is the only thing there: every line
// the run prints, the tool's own complaints included, goes to standard error.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "EndToEnd/DrumsRunFiles.h"
#include "EndToEnd/HostToolRun.h"

using namespace hosttooltest;

// The package writer complains on a sample file it cannot read back. The
// audio goes into a FIFO: once the pipe fills the run has imported the
// sample and waits before it saves the package, and then the sample's file
// becomes a folder, which opens but does not read.
TEST(HostToolStandardOutputData, APackageOnStandardOutputKeepsTheWritersComplaintsOffIt)
{
    ScratchFolder folder("zovud-stdout-package");
    WriteTrack(folder / "snare.wav", SnareTrack(26, 4));
    WriteFloatWav(folder / "hit.wav", std::vector<float>(1200, 0.25f), 44100, 2);
    ASSERT_EQ(mkfifo((folder / "out.au").c_str(), 0600), 0) << std::strerror(errno);
    const int pipe = open((folder / "out.au").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(pipe, 0) << std::strerror(errno);
    const int capacity = fcntl(pipe, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);

    std::atomic<bool> done{false};
    HostRun run;
    std::thread host([&] {
        run = RunZovudHost({"drums", "--in", folder / "snare.wav", "--out", folder / "out.au", "--samples",
                            "0=" + folder / "hit.wav", "--save-package", "-"});
        done = true;
    });
    int waiting = 0;
    // Past the header the audio is more than the pipe holds: the run cannot
    // get to the package before the pipe is read.
    while (!done && (ioctl(pipe, FIONREAD, &waiting) != 0 || waiting < capacity / 2))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const bool blocked = !done;
    if (blocked) {
        std::filesystem::rename(folder / "hit.wav", folder / "hit-moved.wav");
        std::filesystem::create_directory(folder / "hit.wav");
    }
    size_t audioBytes = 0;
    std::vector<char> block(65536);
    for (;;) {
        const ssize_t got = read(pipe, block.data(), block.size());
        if (got > 0) {
            audioBytes += size_t(got);
        } else if (got == 0 && done) {
            break;
        } else {
            pollfd wait{pipe, POLLIN, 0};
            poll(&wait, 1, 10);
        }
    }
    host.join();
    close(pipe);
    ASSERT_TRUE(blocked) << "the run never filled the pipe: " << run.err;

    // The entry that could not be filled fails the export: the run stops
    // with the reason and leaves standard output empty.
    EXPECT_GT(audioBytes, size_t(capacity));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::string path = folder / "hit.wav";
    EXPECT_NE(run.err.find("error in reading " + path + "\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("zovud-host drums: the package '-' was not written: Error: Couldn't archive '" + path + "'"),
              std::string::npos)
        << run.err;
}

// The editor's picture and the process command's saved state on standard
// output, with settings the controls clamp (each said on a line).
TEST(HostToolStandardOutputData, APictureOrAStateOnStandardOutputStandsAlone)
{
    ScratchFolder folder("zovud-stdout-files");
    WriteTestTone(folder / "in.wav", 48000, 4800);

    const HostRun editor = RunZovudHost({"editor", "--type", "eqAS", "--set", "Bass=99", "--png", "-"});
    ASSERT_EQ(editor.status, 0) << editor.err;
    const std::string signature = "\x89PNG\r\n\x1a\n";
    EXPECT_EQ(editor.out.substr(0, signature.size()), signature);
    ASSERT_GE(editor.out.size(), 12u);
    EXPECT_EQ(editor.out.substr(editor.out.size() - 8, 4), "IEND") << "the picture is the last thing on stdout";
    EXPECT_NE(editor.err.find("Bass=99 -> 20.0\n"), std::string::npos) << editor.err;

    const HostRun process = RunZovudHost({"process", "--type", "eqAS", "--in", folder / "in.wav", "--out",
                                          folder / "out.wav", "--set", "Bass=99", "--save-state", "-"});
    ASSERT_EQ(process.status, 0) << process.err;
    EXPECT_EQ(process.out.find("Bass=99"), std::string::npos);
    EXPECT_EQ(process.out.find("wrote "), std::string::npos);
    EXPECT_NE(process.err.find("wrote " + folder / "out.wav\n"), std::string::npos) << process.err;
    std::ofstream(folder / "saved.state", std::ios::binary) << process.out;
    // The state alone brings the setting back: the same audio comes out.
    const HostRun restored = RunZovudHost({"process", "--type", "eqAS", "--in", folder / "in.wav", "--out",
                                           folder / "again.wav", "--state", folder / "saved.state"});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_TRUE(ReadSamples(folder / "again.wav") == ReadSamples(folder / "out.wav"));
}
