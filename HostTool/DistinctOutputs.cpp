#include "HostTool/DistinctOutputs.h"

#include <cerrno>
#include <sys/stat.h>

#include "HostSim/SafeFile.h"
#include "HostTool/Usage.h"

namespace hosttool {

namespace {

// What a write to i_path lands on: standard output ("-"); the file there,
// by device and inode (a hard link, a bind mount and a symbolic link to it
// are the one file); or, where there is none yet, the folder it would be
// made in, by device and inode, and its name. "" for a path the system
// cannot follow, which is refused with its reason when it is opened.
std::string WrittenFile(const std::string& i_path)
{
    if (hostsim::SafeFile::IsStandardOutput(i_path))
        return "-";
    struct stat info {};
    if (::stat(i_path.c_str(), &info) == 0)
        return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    if (errno != ENOENT)
        return "";
    const std::string written = hostsim::SafeFile::WrittenPath(i_path);
    const size_t slash = written.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : written.substr(0, slash);
    const std::string name = slash == std::string::npos ? written : written.substr(slash + 1);
    if (::stat(folder.c_str(), &info) == 0)
        return "new " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + "/" + name;
    return "path " + written;
}

} // namespace

void RefuseSharedOutputs(const std::vector<NamedOutput>& i_outputs)
{
    std::vector<std::string> written(i_outputs.size());
    for (size_t k = 0; k < i_outputs.size(); ++k) {
        const std::string& path = *i_outputs[k].path;
        if (path.empty())
            continue;
        written[k] = WrittenFile(path);
        for (size_t j = 0; j < k; ++j) {
            if (written[k].empty() || written[j] != written[k])
                continue;
            const std::string both = std::string(i_outputs[j].option) + " and " + i_outputs[k].option;
            if (written[k] == "-")
                throw UsageError(both + " cannot both write standard output");
            throw UsageError(both + " name one file ('" + *i_outputs[j].path +
                             (*i_outputs[j].path == path ? "" : "' and '" + path) + "'): give each its own");
        }
    }
}

} // namespace hosttool
