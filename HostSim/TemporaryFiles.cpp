#include "HostSim/TemporaryFiles.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <unistd.h>
#include <vector>

namespace hostsim {

namespace {

// A slot is free (0), being filled (1) or holds a path (2); the handler
// reads only full slots, so it never sees half a path.
enum : int { e_free = 0, e_filling = 1, e_full = 2 };
constexpr int c_slots = 64;
constexpr size_t c_pathBytes = 4096;

struct Slot {
    std::atomic<int> state{e_free};
    int folder = AT_FDCWD;
    char path[c_pathBytes] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots' states");

Slot g_slots[c_slots];

// Faults an instruction raises: blocking them would not hold them (the
// kernel ends the process instead), and one raised by the instruction
// comes again when the handler returns.
constexpr int c_faults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Every catchable signal whose default action ends the process.
std::vector<int> Ending()
{
    std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                                SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        signals.push_back(signal);
    return signals;
}

bool IsFault(int i_signal)
{
    for (const int fault : c_faults)
        if (fault == i_signal)
            return true;
    return false;
}

// The signals from outside the run, which InterruptsHeld holds: all but the
// faults and those a call of the run's own raises (abort's SIGABRT, a
// breakpoint's SIGTRAP, a refused system call's SIGSYS).
sigset_t Interrupts()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : Ending())
        if (!IsFault(signal) && signal != SIGABRT && signal != SIGTRAP && signal != SIGSYS)
            sigaddset(&set, signal);
    return set;
}

// The disposition each signal had before the handler, restored by it.
struct sigaction g_before[NSIG];

// Only calls that are safe in a signal handler: unlinkat, sigaction,
// raise, pthread_sigmask, _exit.
extern "C" void RemoveAndEnd(int i_signal, siginfo_t* i_info, void*)
{
    for (Slot& slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == e_full)
            ::unlinkat(slot.folder, slot.path, 0);
    const struct sigaction& before = g_before[i_signal];
    ::sigaction(i_signal, &before, nullptr);
    // A fault of the instruction's own comes again on return, to the
    // handler found at start (a sanitizer's, which reports it) or the
    // default action (which dumps core).
    if (IsFault(i_signal) && i_info && i_info->si_code > 0)
        return;
    // The signal is blocked while its handler runs: raised again it waits
    // until it is let through, then ends the process by its default action
    // (or goes to the handler found at start).
    ::raise(i_signal);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, i_signal);
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_DFL)
        ::_exit(128 + i_signal);
}

} // namespace

int RegisterTemporary(const std::string& i_path, int i_folder)
{
    if (i_path.empty() || i_path.size() >= c_pathBytes)
        return -1;
    for (int k = 0; k < c_slots; ++k) {
        int expected = e_free;
        if (!g_slots[k].state.compare_exchange_strong(expected, e_filling, std::memory_order_acq_rel))
            continue;
        g_slots[k].folder = i_folder;
        std::memcpy(g_slots[k].path, i_path.c_str(), i_path.size() + 1);
        g_slots[k].state.store(e_full, std::memory_order_release);
        return k;
    }
    return -1;
}

void ForgetTemporary(int i_slot)
{
    if (i_slot >= 0 && i_slot < c_slots)
        g_slots[i_slot].state.store(e_free, std::memory_order_release);
}

void RemoveTemporariesOnInterrupt()
{
    struct sigaction handler {};
    handler.sa_sigaction = &RemoveAndEnd;
    // On the alternate stack where there is one (a sanitizer's), so that a
    // stack overflow's fault still reaches it.
    handler.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    handler.sa_mask = Interrupts();
    for (const int signal : Ending()) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) != 0)
            continue;
        if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN)
            continue;
        if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction == &RemoveAndEnd)
            continue;
        g_before[signal] = before;
        ::sigaction(signal, &handler, nullptr);
    }
}

InterruptsHeld::InterruptsHeld()
{
    const sigset_t set = Interrupts();
    m_held = ::pthread_sigmask(SIG_BLOCK, &set, &m_before) == 0;
}

InterruptsHeld::~InterruptsHeld()
{
    if (!m_held)
        return;
    ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

} // namespace hostsim
