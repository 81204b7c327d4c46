// A render interrupted by a signal removes the temporary files it made,
// keeps every earlier file and ends by that signal. The render reads an
// endless AU stream from a pipe the test holds open, so the signal lands
// while the outputs are being written, whatever the machine's speed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "EndToEnd/HostToolRun.h"

using namespace hosttooltest;

namespace {

// An AU header of unknown length: 16-bit mono at 44100 Hz.
std::string AuStreamHeader()
{
    const uint32_t words[] = {0x2e736e64, 24, 0xffffffff, 3, 44100, 1};
    std::string header;
    for (const uint32_t word : words)
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(char((word >> shift) & 0xff));
    return header;
}

bool WriteAll(int i_fd, const std::string& i_bytes)
{
    for (size_t at = 0; at < i_bytes.size();) {
        const ssize_t put = write(i_fd, i_bytes.data() + at, i_bytes.size() - at);
        if (put <= 0)
            return false;
        at += size_t(put);
    }
    return true;
}

bool HasTemporaryOf(const ScratchFolder& i_folder, const std::string& i_name)
{
    for (const std::string& name : i_folder.Names())
        if (name.rfind("." + i_name + ".", 0) == 0)
            return true;
    return false;
}

} // namespace

TEST(HostToolInterrupts, ASignalDuringARenderLeavesNoTemporaryFile)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchFolder folder("zovud-interrupt");
        std::ofstream(folder / "out.wav") << "EARLIER";
        std::ofstream(folder / "keep.zvs") << "EARLIER";
        int feed[2];
        ASSERT_EQ(pipe(feed), 0);
        std::vector<std::string> words = {ZOVUD_HOST_EXE, "--bundle", ZOVUD_BUNDLE_DIR, "process", "--type", "eqAS",
                                          "--in", "-", "--out", folder / "out.wav", "--save-state",
                                          folder / "keep.zvs"};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(feed[0], 0);
            dup2(quiet, 1);
            dup2(quiet, 2);
            close(feed[1]);
            // The signals as a shell leaves them for a command it starts.
            for (const int each : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
                std::signal(each, SIG_DFL);
            execv(argv[0], argv.data());
            _exit(127);
        }
        ASSERT_GT(child, 0);
        close(feed[0]);
        // The test keeps writing into the pipe: a signal of its own while
        // the host is gone must not end it.
        std::signal(SIGPIPE, SIG_IGN);
        const std::string second(2 * 44100, '\0');
        bool fed = WriteAll(feed[1], AuStreamHeader());
        // Both outputs are open as temporary files once the render runs; a
        // second of audio at a time until then (waiting, never timed).
        for (int k = 0; fed && k < 6000 && !(HasTemporaryOf(folder, "out.wav") && HasTemporaryOf(folder, "keep.zvs"));
             ++k) {
            fed = WriteAll(feed[1], second);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(fed);
        EXPECT_TRUE(HasTemporaryOf(folder, "out.wav"));
        EXPECT_TRUE(HasTemporaryOf(folder, "keep.zvs"));
        ASSERT_EQ(kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(feed[1]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        std::vector<std::string> names = folder.Names();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"keep.zvs", "out.wav"}));
        EXPECT_EQ(ReadWhole(folder / "out.wav"), "EARLIER");
        EXPECT_EQ(ReadWhole(folder / "keep.zvs"), "EARLIER");
    }
    std::signal(SIGPIPE, SIG_DFL);
}
