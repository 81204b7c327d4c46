/*
 * Sends each request to the host's service when there is one, and otherwise to Launch, which
 * either spawns the opener program or records the argument vector. One mutex-guarded state holds
 * the permission override, the program name, the recorded launches and the children not yet
 * reaped. The public functions take that lock themselves and it is not recursive, so none that
 * uses it may be called while it is held.
 */
#include "Platform/DesktopOpener.h"

#include "HostABI/DesktopServices.h"
#include "Platform/HostServices.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zovud::desktop {

namespace {

struct OpenerState {
    std::mutex lock;
    // Empty means the environment decides, read anew at each query.
    std::optional<bool> allowed;
    std::string program = "xdg-open";
    std::vector<std::vector<std::string>> recorded;
    std::vector<pid_t> children;
};

OpenerState& State()
{
    static OpenerState s_state;
    return s_state;
}

// The caller must hold the state's lock. With i_wait each waitpid blocks under that lock, so other
// calls that need it wait until the openers exit.
void ReapLocked(OpenerState& io_state, bool i_wait)
{
    auto& children = io_state.children;
    // The index moves on only past a child still running; an erase brings the next one into the
    // same slot.
    for (size_t i = 0; i < children.size();) {
        int status = 0;
        const pid_t done = waitpid(children[i], &status, i_wait ? 0 : WNOHANG);
        if (done == 0) {
            ++i;
            continue;
        }
        children.erase(children.begin() + long(i));  // finished, or not ours any more
    }
}

void Launch(std::vector<std::string> i_argv)
{
    auto& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Reads the setting itself because LaunchAllowed would lock the mutex this thread already
    // holds.
    const bool allowed = state.allowed ? *state.allowed : [] {
        const char* setting = std::getenv("ZOVUD_DESKTOP_LAUNCH");
        return setting && std::strcmp(setting, "1") == 0;
    }();
    if (!allowed) {
        // Keep the latest few: a long session must not grow without bound.
        constexpr size_t c_maxRecorded = 64;
        if (state.recorded.size() == c_maxRecorded)
            state.recorded.erase(state.recorded.begin());
        state.recorded.push_back(std::move(i_argv));
        return;
    }
    // Collects earlier openers that have exited, so zombies do not pile up from launch to launch.
    ReapLocked(state, false);
    std::vector<char*> argv;
    for (auto& arg : i_argv)
        argv.push_back(arg.data());
    // posix_spawnp needs a null-ended vector; its pointers lead into i_argv, which outlives the
    // call.
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
        state.children.push_back(child);
}

} // namespace

void SetLaunchAllowed(std::optional<bool> i_allowed)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().allowed = i_allowed;
}

bool LaunchAllowed()
{
    std::lock_guard<std::mutex> guard(State().lock);
    if (State().allowed)
        return *State().allowed;
    const char* setting = std::getenv("ZOVUD_DESKTOP_LAUNCH");
    return setting && std::strcmp(setting, "1") == 0;
}

void SetOpenerProgram(const std::string& i_program)
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().program = i_program.empty() ? "xdg-open" : i_program;
}

std::string OpenerProgram()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().program;
}

void OpenURLText(const std::string& i_url)
{
    if (i_url.empty())
        return;
    if (auto open = FindHostService<ZvOpenURLFn>(ZV_SERVICE_OPEN_URL)) {
        open(HostContext(), i_url.c_str());
        return;
    }
    // A URL starts with its scheme, so the opener never takes it for an option.
    Launch({OpenerProgram(), i_url});
}

void RevealPath(const std::string& i_path)
{
    // Given no buffer, realpath allocates the result, hence the free once it is copied.
    char* resolved = ::realpath(i_path.c_str(), nullptr);
    if (!resolved)
        return;  // no such item: nothing to show
    std::string path(resolved);
    std::free(resolved);
    if (auto reveal = FindHostService<ZvRevealFileFn>(ZV_SERVICE_REVEAL_FILE)) {
        reveal(HostContext(), path.c_str());
        return;
    }
    // The opener shows folders, not a selection: open the item's folder (or
    // the folder itself). The absolute path never reads as an option.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        // /home/a/x.wav gives /home/a, while /x.wav has its only slash at 0 and gives / instead of
        // an empty string.
        const size_t slash = path.rfind('/');
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    Launch({OpenerProgram(), path});
}

std::vector<std::vector<std::string>> RecordedLaunches()
{
    std::lock_guard<std::mutex> guard(State().lock);
    return State().recorded;
}

void ClearRecordedLaunches()
{
    std::lock_guard<std::mutex> guard(State().lock);
    State().recorded.clear();
}

void ReapOpeners(bool i_wait)
{
    std::lock_guard<std::mutex> guard(State().lock);
    ReapLocked(State(), i_wait);
}

} // namespace zovud::desktop
