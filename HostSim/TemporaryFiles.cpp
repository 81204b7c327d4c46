#include "HostSim/TemporaryFiles.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace hostsim {

namespace {

// A slot is free (0), being filled (1) or holds a path (2); the handler
// reads only full slots, so it never sees half a path.
enum : int { e_free = 0, e_filling = 1, e_full = 2 };
constexpr int c_slots = 64;
constexpr size_t c_pathBytes = 4096;

struct Slot {
    std::atomic<int> state{e_free};
    char path[c_pathBytes] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots' states");

Slot g_slots[c_slots];

constexpr int c_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

sigset_t Interrupts()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : c_signals)
        sigaddset(&set, signal);
    return set;
}

// Only calls that are safe in a signal handler: unlink, sigaction,
// raise, pthread_sigmask, _exit.
extern "C" void RemoveAndEnd(int i_signal)
{
    for (Slot& slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == e_full)
            ::unlink(slot.path);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(i_signal, &plain, nullptr);
    // The signal is blocked while its handler runs: raised again it waits
    // until it is let through, then ends the process by its default action.
    ::raise(i_signal);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, i_signal);
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    ::_exit(128 + i_signal);
}

} // namespace

int RegisterTemporary(const std::string& i_path)
{
    if (i_path.empty() || i_path.size() >= c_pathBytes)
        return -1;
    for (int k = 0; k < c_slots; ++k) {
        int expected = e_free;
        if (!g_slots[k].state.compare_exchange_strong(expected, e_filling, std::memory_order_acq_rel))
            continue;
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
    handler.sa_handler = &RemoveAndEnd;
    handler.sa_mask = Interrupts();
    for (const int signal : c_signals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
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
