#pragma once
// The files one run writes, put in place together. Each goes to its
// temporary file beside the target first (a device, a pipe or standard
// output is written in place, never replaced), and only when every one has
// been written, flushed and closed are they renamed over their targets; a
// failure before that leaves every target as it was and removes every
// temporary file. The renames are made under the lock of the outputs'
// folders (see OutputLocks), so that of two runs placing the same outputs
// at once each lands its whole set in turn, and with the signals from
// outside held, so that none cuts the set in two. Each earlier file is kept
// under a second name (a hard link beside it) until all are in place: when
// one rename fails (its folder was moved away meanwhile), the files placed
// before it are put back (a new one removed), and no temporary file stays.
// Where no hard link can be made (a file system without them, another
// user's file under the system's link protection), a file replaced before
// the failure cannot come back and stays replaced.
#include <memory>
#include <string>
#include <vector>

#include "HostSim/SafeFile.h"

namespace hosttool {

class StagedOutputs {
public:
    // i_rename renames a temporary file over its target: the system's,
    // another in a test of what a failed or interrupted placement leaves.
    explicit StagedOutputs(hostsim::SafeFile::Rename i_rename = &std::rename) : m_rename(i_rename) {}
    ~StagedOutputs();
    StagedOutputs(const StagedOutputs&) = delete;
    StagedOutputs& operator=(const StagedOutputs&) = delete;

    // Refuses, before any of them is opened, a set of targets one of which
    // could not be opened ("" for an output not asked for): an output that
    // waits for its reader (a FIFO) is opened only when all the others can
    // be too.
    static void CheckAll(const std::vector<std::string>& i_targets);
    // A file the host writes itself; opened now, so that a target that
    // cannot be written fails before any work.
    hostsim::SafeFile& Open(const std::string& i_target);
    // A file another writer makes whole by path (the drum tool's MIDI and
    // package writers, which put their own temporary file over that path):
    // answers the path to give it. A target written in place gets a
    // scratch file, copied into it when the outputs go in place.
    std::string WriterPath(const std::string& i_target);
    // An output completed (closed) elsewhere, the audio writer's, that goes
    // in place with the others.
    void AlsoPlace(hostsim::SafeFile& i_file);

    // Closes the host's files, copies the scratch files into their
    // in-place targets, then renames every temporary file over its target.
    void PlaceAll();

private:
    struct Output {
        std::unique_ptr<hostsim::SafeFile> file;
        std::string scratch;  // the writer's file for an in-place target
        int scratchSlot = -1; // its place in the table of files a signal removes
    };
    // An earlier file at a target, while the set goes in place.
    struct Earlier {
        bool existed = false;
        std::string kept;     // its second name ("" when none could be made)
        int slot = -1;        // that name's place in the table a signal empties
    };
    static Earlier KeepEarlier(const hostsim::SafeFile& i_file);
    static void Release(Earlier& io_earlier);
    // The files in i_placed back as they were before the run.
    static void PutBack(const std::vector<hostsim::SafeFile*>& i_placed, std::vector<Earlier>& io_earlier);

    hostsim::SafeFile::Rename m_rename;
    std::vector<Output> m_outputs;
    std::vector<hostsim::SafeFile*> m_alsoPlace;
};

} // namespace hosttool
