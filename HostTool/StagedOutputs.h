#pragma once
// The files one run writes, put in place together. Each goes to its
// temporary file beside the target first (a device, a pipe or "-" is
// written in place, never replaced), and only when every one has been
// written, flushed and closed are they renamed over their targets; a
// failure before that leaves every target as it was and removes every
// temporary file.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostSim/SafeFile.h"

namespace hosttool {

class StagedOutputs {
public:
    StagedOutputs() = default;
    ~StagedOutputs();
    StagedOutputs(const StagedOutputs&) = delete;
    StagedOutputs& operator=(const StagedOutputs&) = delete;

    // A file the host writes itself; opened now, so that a target that
    // cannot be written fails before any work.
    hostsim::SafeFile& Open(const std::string& i_target);
    // A file another writer makes whole by path (the drum tool's MIDI and
    // package writers, which put their own temporary file over that path):
    // answers the path to give it. A target written in place gets a
    // scratch file, copied into it when the outputs go in place.
    std::string WriterPath(const std::string& i_target);
    // An output completed elsewhere, whose rename goes with the others.
    void AlsoPlace(std::function<void()> i_place);

    // Closes the host's files, copies the scratch files into their
    // in-place targets, then renames every temporary file over its target.
    void PlaceAll();

private:
    struct Output {
        std::unique_ptr<hostsim::SafeFile> file;
        std::string scratch;  // the writer's file for an in-place target
        int scratchSlot = -1; // its place in the table of files a signal removes
    };
    std::vector<Output> m_outputs;
    std::vector<std::function<void()>> m_alsoPlace;
};

} // namespace hosttool
