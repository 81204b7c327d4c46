/*
 * Collects a run's output files and puts them in place as one set. Open and WriterPath add entries
 * to one list, and AlsoPlace notes files owned elsewhere. PlaceAll finishes all contents first,
 * then takes the folder locks, holds signals and renames file by file. Before each rename
 * KeepEarlier links the old file to a second name; PutBack restores from those links on an
 * exception, and Release drops them on success. Scratch files stay until the destructor.
 */
#include "HostTool/StagedOutputs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "HostSim/HostError.h"
#include "HostSim/TemporaryFiles.h"
#include "HostTool/OutputLocks.h"

namespace hosttool {

StagedOutputs::~StagedOutputs()
{
    for (const Output& output : m_outputs)
        if (!output.scratch.empty()) {
            ::unlink(output.scratch.c_str());
            // Forgotten only after the unlink, so the file is still registered if a signal arrives
            // between the two.
            hostsim::ForgetTemporary(output.scratchSlot);
        }
}

void StagedOutputs::CheckAll(const std::vector<std::string>& i_targets)
{
    for (const std::string& target : i_targets)
        if (!target.empty())
            hostsim::SafeFile::CheckWritable(target);
}

hostsim::SafeFile& StagedOutputs::Open(const std::string& i_target)
{
    // Held through a unique_ptr, so the reference handed out stays valid when later outputs make
    // the vector grow.
    m_outputs.push_back({std::make_unique<hostsim::SafeFile>(i_target), ""});
    return *m_outputs.back().file;
}

std::string StagedOutputs::WriterPath(const std::string& i_target)
{
    hostsim::SafeFile& file = Open(i_target);
    if (!file.InPlace()) {
        // The writer replaces the empty temporary file whole.
        file.Close();
        return file.TemporaryPath();
    }
    // With an error code the lookup does not throw; on failure the path is empty and the pattern
    // names a file in the current directory.
    std::error_code ignored;
    std::string pattern = (std::filesystem::temp_directory_path(ignored) / "zovud-host.XXXXXX").string();
    // Writes the name it chose over the X's, so from here pattern is the real path.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        file.Fail(std::string("no scratch file: ") + std::strerror(errno));
    ::close(fd);
    // A scratch name that is not empty tells PlaceAll to copy the file and the destructor to
    // remove it.
    m_outputs.back().scratch = pattern;
    m_outputs.back().scratchSlot = hostsim::RegisterTemporary(pattern);
    return pattern;
}

void StagedOutputs::AlsoPlace(hostsim::SafeFile& i_file)
{
    // Only the pointer is kept, so the file must outlive PlaceAll.
    m_alsoPlace.push_back(&i_file);
}

StagedOutputs::Earlier StagedOutputs::KeepEarlier(const hostsim::SafeFile& i_file)
{
    Earlier earlier;
    const std::string& target = i_file.PlacedPath();
    struct stat info {};
    // lstat looks at the name itself, so a symbolic link counts as existing even when what it
    // points to is gone.
    earlier.existed = ::lstat(target.c_str(), &info) == 0;
    if (!earlier.existed)
        return earlier;
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Answers -1 when the folder states no limit or the call fails; NAME_MAX stands in then.
    const long limit = ::fpathconf(i_file.FolderDescriptor(), _PC_NAME_MAX);
    // A name of this process's own; one left by an earlier process of the
    // same number is stepped over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string suffix = "." + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        const std::string kept = folder + hostsim::SafeFile::HiddenName(name, suffix, limit > 0 ? limit : NAME_MAX);
        if (::link(target.c_str(), kept.c_str()) == 0) {
            earlier.kept = kept;
            earlier.slot = hostsim::RegisterTemporary(kept);
            break;
        }
        // Only a taken name is worth another attempt. After other errors kept stays empty while
        // existed is true, and PutBack then leaves the target alone.
        if (errno != EEXIST)
            break;
    }
    return earlier;
}

void StagedOutputs::Release(Earlier& io_earlier)
{
    if (io_earlier.kept.empty())
        return;
    ::unlink(io_earlier.kept.c_str());
    hostsim::ForgetTemporary(io_earlier.slot);
    io_earlier.kept.clear();
}

void StagedOutputs::PutBack(const std::vector<hostsim::SafeFile*>& i_placed, std::vector<Earlier>& io_earlier)
{
    // Entry k of both lists belongs to the same file. Going backwards matters when two outputs
    // share a target: the second one's kept file is the first one's output, so the original must
    // go back last.
    for (size_t k = i_placed.size(); k-- > 0;) {
        Earlier& earlier = io_earlier[k];
        const std::string& target = i_placed[k]->PlacedPath();
        if (!earlier.kept.empty()) {
            // Kept under its second name should it not go back.
            std::rename(earlier.kept.c_str(), target.c_str());
            hostsim::ForgetTemporary(earlier.slot);
            earlier.kept.clear();
        } else if (!earlier.existed) {
            ::unlink(target.c_str());
        }
        Release(earlier);
    }
}

void StagedOutputs::PlaceAll()
{
    for (Output& output : m_outputs) {
        if (output.scratch.empty()) {
            // WriterPath has already closed the files it gave to another writer; those the host
            // wrote are closed here.
            if (output.file->Stream())
                output.file->Close();
            continue;
        }
        const std::unique_ptr<FILE, int (*)(FILE*)> scratch(std::fopen(output.scratch.c_str(), "rb"), &std::fclose);
        if (!scratch)
            output.file->Fail(std::strerror(errno));
        char bytes[65536];
        size_t got = 0;
        while ((got = std::fread(bytes, 1, sizeof bytes, scratch.get())) > 0)
            output.file->Write(bytes, got);
        // fread answers 0 at the end and on an error alike, so only ferror tells a whole copy from
        // a cut one.
        if (std::ferror(scratch.get()) != 0)
            output.file->Fail("its bytes could not be read back");
        output.file->Close();
    }
    std::vector<hostsim::SafeFile*> placing;
    // In-place targets already hold their bytes and have nothing to rename.
    for (const Output& output : m_outputs)
        if (!output.file->InPlace())
            placing.push_back(output.file.get());
    for (hostsim::SafeFile* file : m_alsoPlace)
        if (!file->InPlace())
            placing.push_back(file);
    std::vector<int> folders;
    for (const hostsim::SafeFile* file : placing)
        folders.push_back(file->FolderDescriptor());
    // The lock is waited for with the signals let through (an interrupt
    // while another run places its set ends this one cleanly); they are
    // held from then until the whole set is in place or put back.
    const OutputLocks locked(folders);
    const hostsim::InterruptsHeld held;
    std::vector<Earlier> earlier;
    // Room is taken beforehand so that recording a link just made cannot fail for want of memory.
    earlier.reserve(placing.size());
    std::vector<hostsim::SafeFile*> placed;
    try {
        for (hostsim::SafeFile* file : placing) {
            // Recorded before Place, so when Place throws this list is one longer: if the third
            // file fails, 3 entries stand against 2 placed, and the extra one is released, not put
            // back.
            earlier.push_back(KeepEarlier(*file));
            file->Place(m_rename);
            placed.push_back(file);
        }
    } catch (...) {
        // The one that failed left its target as it was.
        if (earlier.size() > placed.size())
            Release(earlier.back());
        PutBack(placed, earlier);
        throw;
    }
    // The second names go only after the last rename; until then each is the way back to its
    // earlier file.
    for (Earlier& each : earlier)
        Release(each);
}

} // namespace hosttool
