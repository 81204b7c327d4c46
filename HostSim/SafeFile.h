#pragma once
// A file written so that a failure never leaves a partial file behind: the
// bytes go to a temporary file beside the target, which replaces the target
// only after a successful write, flush and close. The replacement is a
// rename, so a reader finds the old file or the whole new one. The file is
// not synced to the disk before it: as with the system's other command-line
// tools, writing it out is left to the system (Linux file systems that delay
// allocation write a file renamed over another out with the rename), since
// a sync of a long output costs more than its render. A target that is a
// device or a pipe (/dev/stdout, /dev/full, a FIFO) is written in place, as
// it cannot be replaced; "-" is standard output. A target that is a
// symbolic link has the file it leads to replaced (the link stays a link),
// and a file replaced keeps its permissions, and its owner and group where
// the process may give them. A hard link to the old file is parted from the
// new one by the rename. The temporary file is registered for removal
// should a signal end the run. Any error throws HostError with the target's
// path in one line.
#include <cstdio>
#include <string>
#include <sys/types.h>

namespace hostsim {

class SafeFile {
public:
    explicit SafeFile(std::string i_target);
    // Without a Commit the temporary file is removed.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    FILE* Stream() const { return m_stream; }
    int Descriptor() const;
    const std::string& Target() const { return m_target; }
    // Whether the bytes go straight to the target (a device, a pipe, "-").
    bool InPlace() const { return m_temporary.empty(); }

    // Writes all of i_size bytes; throws on a short write.
    void Write(const void* i_bytes, size_t i_size);
    // Flushes and closes, then renames the temporary file over the
    // target; throws HostError (and removes the temporary file) on failure.
    void Commit() { Close(); Place(); }
    // The two halves of Commit, for a set of files that go in place only when
    // every one of them is complete: Close flushes and closes (the
    // bytes are then whole in the temporary file, or written in place);
    // Place renames the temporary file over the target.
    void Close();
    void Place();
    // The temporary file the target is written to first ("" when written in
    // place); after Close another writer may replace it whole by this path.
    const std::string& TemporaryPath() const { return m_temporary; }
    // Throws the one-line error for this target ("cannot write 'path': why").
    [[noreturn]] void Fail(const std::string& i_why);

    // The file a write to i_path lands on: symbolic links followed to their
    // end (a dangling one names the file it would create), the folder
    // absolute and free of links. i_path itself when its folder does not
    // exist or it names no file ("-", a folder's "." or "..").
    static std::string WrittenPath(const std::string& i_path);

private:
    void Discard();
    // Gives the open temporary file the replaced file's mode, owner, group.
    void KeepOwnership(int i_descriptor) const;

    std::string m_target;
    std::string m_written;  // the file the rename replaces
    std::string m_temporary;
    int m_slot = -1;        // the temporary file's place in the removal table
    // The replaced file's mode, owner and group, given to the new one.
    bool m_keepsOwnership = false;
    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    FILE* m_stream = nullptr;
    bool m_ownsStream = true;
};

} // namespace hostsim
