#pragma once
// The temporary files this process has made and not yet put in place or
// removed, kept in a fixed table a signal handler may read. When a run is
// interrupted (SIGINT, SIGTERM, SIGHUP, SIGPIPE) the handler removes every
// one of them, then ends the process by that signal, as it would have ended
// without the handler. SIGKILL cannot be caught: it leaves them.
#include <csignal>
#include <string>

namespace hostsim {

// Records a temporary file; answers its slot (-1 when its path does not fit
// the table, which a path the system accepts always does).
int RegisterTemporary(const std::string& i_path);
// The file was renamed into place or removed: forgets the slot (-1: none).
void ForgetTemporary(int i_slot);

// Installs the handler for the four signals, leaving alone any of them the
// process was started with ignored (a run under nohup keeps going).
void RemoveTemporariesOnInterrupt();

// Holds the four signals back while another writer makes a file of its own
// beside a registered one (the drum tool's MIDI and package writers): a
// signal that arrives meanwhile is handled once the writer is done, so that
// its file too is renamed into place or gone before the handler runs.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t m_before{};
    bool m_held = false;
};

} // namespace hostsim
