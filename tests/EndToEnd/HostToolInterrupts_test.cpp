// A render interrupted by a signal removes the temporary files it made,
// keeps every earlier file and ends by that signal. The render reads an
// endless AU stream from a pipe the test holds open, so the signal lands
// while the outputs are being written, whatever the machine's speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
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

bool HasTemporaryOf(const std::filesystem::path& i_folder, const std::string& i_name)
{
    for (const auto& entry : std::filesystem::directory_iterator(i_folder))
        if (entry.path().filename().string().rfind("." + i_name + ".", 0) == 0)
            return true;
    return false;
}

bool HasTemporaryOf(const ScratchFolder& i_folder, const std::string& i_name)
{
    return HasTemporaryOf(i_folder.path, i_name);
}

std::vector<std::string> SortedNames(const std::filesystem::path& i_folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(i_folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// zovud-host started as a shell starts a command (every signal at its
// default), standard input from i_input (-1: /dev/null), standard output
// nowhere and standard error to i_errPath.
pid_t StartHost(std::vector<std::string> i_arguments, int i_input, const std::string& i_errPath,
                long i_fileSizeLimit = -1)
{
    std::vector<std::string> words = {ZOVUD_HOST_EXE, "--bundle", ZOVUD_BUNDLE_DIR};
    words.insert(words.end(), i_arguments.begin(), i_arguments.end());
    std::vector<char*> argv = ArgumentVector(words);
    const pid_t child = fork();
    if (child == 0) {
        const int in = i_input >= 0 ? i_input : open("/dev/null", O_RDONLY);
        const int quiet = open("/dev/null", O_WRONLY);
        const int err = open(i_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(quiet, 1);
        dup2(err, 2);
        // The feeding end of the input pipe among them: the input ends
        // when the test closes its own.
        for (int fd = 3; fd < 1024; ++fd)
            close(fd);
        for (int signal = 1; signal < NSIG; ++signal)
            std::signal(signal, SIG_DFL);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (i_fileSizeLimit >= 0) {
            const rlimit limit{rlim_t(i_fileSizeLimit), rlim_t(i_fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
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
        std::vector<char*> argv = ArgumentVector(words);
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

// A file-size limit reached while the audio is written ends the run by
// SIGXFSZ, as it would end without the host's handler, and the temporary
// files go with it: the earlier files stay, nothing else is left.
TEST(HostToolInterrupts, AFileSizeLimitLeavesNoTemporaryFile)
{
    ScratchFolder folder("zovud-size-limit");
    WriteTestTone(folder / "in.wav", 44100, 44100);
    std::ofstream(folder / "out.wav") << "EARLIER";
    std::ofstream(folder / "keep.zvs") << "EARLIER";
    const pid_t child = StartHost({"process", "--type", "eqAS", "--in", folder / "in.wav", "--out", folder / "out.wav",
                                   "--save-state", folder / "keep.zvs"},
                                  -1, "/dev/null", 4096);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(SortedNames(folder.path), (std::vector<std::string>{"in.wav", "keep.zvs", "out.wav"}));
    EXPECT_EQ(ReadWhole(folder / "out.wav"), "EARLIER");
    EXPECT_EQ(ReadWhole(folder / "keep.zvs"), "EARLIER");
}

// The audio's folder is moved away while the run reads its input: the
// audio cannot go in place, so the state already placed beside the other
// outputs' is put back, and neither folder keeps a temporary file (the
// audio's is removed in the folder where it went).
TEST(HostToolInterrupts, AFailedPlacementPutsTheEarlierFilesBack)
{
    ScratchFolder folder("zovud-moved");
    std::filesystem::create_directory(folder / "A");
    std::filesystem::create_directory(folder / "B");
    std::ofstream(folder / "A/o.wav") << "EARLIER";
    std::ofstream(folder / "B/o.zvs") << "EARLIER";
    const std::string errPath = folder / "err.txt";
    int feed[2];
    ASSERT_EQ(pipe(feed), 0);
    const pid_t child = StartHost({"process", "--type", "eqAS", "--in", "-", "--out", folder / "A/o.wav",
                                   "--save-state", folder / "B/o.zvs"},
                                  feed[0], errPath);
    ASSERT_GT(child, 0);
    close(feed[0]);
    std::signal(SIGPIPE, SIG_IGN);
    const std::string second(2 * 44100, '\0');
    bool fed = WriteAll(feed[1], AuStreamHeader());
    for (int k = 0;
         fed && k < 6000 && !(HasTemporaryOf(folder / "A", "o.wav") && HasTemporaryOf(folder / "B", "o.zvs")); ++k) {
        fed = WriteAll(feed[1], second);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fed);
    ASSERT_EQ(rename((folder / "A").c_str(), (folder / "A2").c_str()), 0);
    WriteAll(feed[1], second);
    close(feed[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::signal(SIGPIPE, SIG_DFL);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::string err = ReadWhole(errPath);
    EXPECT_EQ(err, "zovud-host process: cannot write '" + folder / "A/o.wav" + "': " + std::strerror(ENOENT) + "\n");
    EXPECT_EQ(SortedNames(folder / "A2"), std::vector<std::string>{"o.wav"});
    EXPECT_EQ(SortedNames(folder / "B"), std::vector<std::string>{"o.zvs"});
    EXPECT_EQ(ReadWhole(folder / "A2/o.wav"), "EARLIER");
    EXPECT_EQ(ReadWhole(folder / "B/o.zvs"), "EARLIER");
}
