#pragma once
// The temporary files this process has made and not yet put in place or
// removed, kept in a fixed table a signal handler may read. When a signal
// whose default action ends the process arrives (SIGINT, SIGTERM, SIGHUP,
// SIGPIPE, SIGXFSZ at a file-size limit, SIGQUIT, SIGALRM, a fault, ...) the
// handler removes every one of them, then ends the process by that signal,
// as it would have ended without the handler (a core-dumping default still
// dumps). SIGKILL cannot be caught: it leaves them.
#include <csignal>
#include <fcntl.h>
#include <string>

namespace hostsim {

// Records a temporary file, i_path relative to the open folder i_folder
// (the current one by default): a file recorded by its folder's descriptor
// is removed wherever the folder has been moved meanwhile. Answers its slot
// (-1 when its path does not fit the table, which a path the system accepts
// always does).
int RegisterTemporary(const std::string& i_path, int i_folder = AT_FDCWD);
// The file was renamed into place or removed: forgets the slot (-1: none).
void ForgetTemporary(int i_slot);

// Installs the handler. A signal the process was started with ignored stays
// ignored (a run under nohup keeps going); one that already has a handler
// (a sanitizer's, for a fault) is passed on to it once the files are gone,
// so its report is kept.
void RemoveTemporariesOnInterrupt();

// Holds the signals that come from outside the run (all but the faults an
// instruction raises) while it does what must not be cut in two: another
// writer making a file of its own beside a registered one (the drum tool's
// MIDI and package writers), or the renames that put a run's outputs in
// place together. A signal that arrives meanwhile is handled once that is
// done.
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
