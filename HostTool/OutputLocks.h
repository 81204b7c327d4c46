#pragma once
// The lock a run holds while it puts its outputs in place, so that two runs
// writing the same outputs at once each place their whole set in turn and
// the set that lands is one run's. The lock is the system's advisory lock
// on each output's folder itself (no lock file is left beside the
// outputs), one per folder and taken in the folders' order on their
// device and inode, so that two runs sharing two folders never wait on
// each other. A folder that cannot be locked (one the process may not
// read) is placed into unlocked.
#include <vector>

namespace hosttool {

class OutputLocks {
public:
    // Waits for the lock on each folder, given by open descriptors that
    // stay open while the locks are held.
    explicit OutputLocks(const std::vector<int>& i_folders);
    ~OutputLocks();
    OutputLocks(const OutputLocks&) = delete;
    OutputLocks& operator=(const OutputLocks&) = delete;

private:
    std::vector<int> m_locked;
};

} // namespace hosttool
