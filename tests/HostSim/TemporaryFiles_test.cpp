// A signal whose default ends the process removes the temporary files first
// and still ends the process by that signal; one ignored at start stays
// ignored; a fault still reaches a sanitizer's own handler, whose report is
// kept.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HostSim/TemporaryFiles.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool c_sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool c_sanitized = true;
#else
constexpr bool c_sanitized = false;
#endif
#else
constexpr bool c_sanitized = false;
#endif

enum class Ending { e_raise, e_fault };

struct Outcome {
    int status = 0;
    bool temporaryLeft = true;
    std::string err;
};

// A child registers a temporary file, then meets i_signal; i_ignored: the
// signal was ignored when the process started.
Outcome MeetSignal(int i_signal, Ending i_ending, bool i_ignored)
{
    const auto base = std::filesystem::temp_directory_path() / ("zovud-temporaries-" + std::to_string(getpid()));
    const std::string temporary = base.string() + ".tmp";
    const std::string errPath = base.string() + ".err";
    std::ofstream(temporary) << "partial";
    Outcome outcome;
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // A fault keeps whatever handler the process started with (the
        // sanitizer's, in a sanitized build).
        if (i_ending == Ending::e_raise)
            std::signal(i_signal, i_ignored ? SIG_IGN : SIG_DFL);
        hostsim::RemoveTemporariesOnInterrupt();
        hostsim::RegisterTemporary(temporary);
        if (i_ending == Ending::e_fault) {
            // A page that may not be touched: a fault, not a null pointer
            // (which the undefined-behaviour checks would report first).
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
        } else {
            raise(i_signal);
        }
        _exit(0);
    }
    waitpid(child, &outcome.status, 0);
    outcome.temporaryLeft = std::filesystem::exists(temporary);
    std::ifstream in(errPath);
    std::stringstream text;
    text << in.rdbuf();
    outcome.err = text.str();
    std::filesystem::remove(temporary);
    std::filesystem::remove(errPath);
    return outcome;
}

} // namespace

TEST(TemporaryFiles, ASignalRemovesThemAndEndsTheProcessByIt)
{
    // The four interrupts, a file-size limit reached, a core-dumping quit,
    // a timer, the user's own signals, a real-time one, an abort.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2,
                             int(SIGRTMIN), SIGABRT}) {
        SCOPED_TRACE(strsignal(signal));
        const Outcome outcome = MeetSignal(signal, Ending::e_raise, false);
        EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == signal) << outcome.status;
        EXPECT_FALSE(outcome.temporaryLeft);
    }
}

TEST(TemporaryFiles, ASignalIgnoredAtStartStaysIgnored)
{
    for (const int signal : {SIGHUP, SIGXFSZ, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        const Outcome outcome = MeetSignal(signal, Ending::e_raise, true);
        EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0) << outcome.status;
        EXPECT_TRUE(outcome.temporaryLeft);
    }
}

// A fault of the instruction's own ends the process by it (a core-dumping
// default); under the address sanitizer its handler, there before ours,
// still reports it.
TEST(TemporaryFiles, AFaultRemovesThemAndKeepsItsReport)
{
    const Outcome outcome = MeetSignal(SIGSEGV, Ending::e_fault, false);
    EXPECT_FALSE(outcome.temporaryLeft);
    if (c_sanitized) {
        EXPECT_NE(outcome.err.find("AddressSanitizer: SEGV"), std::string::npos) << outcome.err;
        EXPECT_FALSE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0) << outcome.status;
    } else {
        EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGSEGV) << outcome.status;
    }
}
