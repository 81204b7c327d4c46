#include "HostTool/OutputLocks.h"

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <utility>

namespace hosttool {

OutputLocks::OutputLocks(const std::vector<int>& i_folders)
{
    // A lock belongs to the open folder it was taken on, and a second one
    // on the same folder would wait for the first: one per folder.
    std::vector<std::pair<std::pair<dev_t, ino_t>, int>> folders;
    for (const int folder : i_folders) {
        struct stat info {};
        if (folder >= 0 && ::fstat(folder, &info) == 0)
            folders.push_back({{info.st_dev, info.st_ino}, folder});
    }
    std::sort(folders.begin(), folders.end());
    for (size_t k = 0; k < folders.size(); ++k) {
        if (k > 0 && folders[k].first == folders[k - 1].first)
            continue;
        int locked = 0;
        while ((locked = ::flock(folders[k].second, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked == 0)
            m_locked.push_back(folders[k].second);
    }
}

OutputLocks::~OutputLocks()
{
    for (const int folder : m_locked)
        ::flock(folder, LOCK_UN);
}

} // namespace hosttool
