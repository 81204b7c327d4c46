#pragma once
// A file written so that a failure never leaves a partial file behind: the
// bytes go to a temporary file beside the target, which replaces the target
// only after a successful write, flush and close. The replacement is a
// rename, so a reader finds the old file or the whole new one. The file is
// not synced to the disk before it: as with the system's other command-line
// tools, writing it out is left to the system (Linux file systems that delay
// allocation write a file renamed over another out with the rename), since
// a sync of a long output costs more than its render. A target that is a
// device or a pipe (/dev/full, a FIFO) is written in place, as it cannot be
// replaced; "-" is standard output, and so is any path that leads to the
// file the process's standard output is (/dev/stdout, or the file a shell
// appends it to): it is written as that stream, never replaced. A target
// that is a symbolic link has the file it leads to replaced (the link stays
// a link), and a file replaced keeps its permissions, and its owner and
// group where the process may give them. A hard link to the old file is
// parted from the new one by the rename. The temporary file is registered
// for removal should a signal end the run, by its folder's descriptor, so
// that it goes wherever the folder has been moved. Any error throws
// HostError with the target's path in one line.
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
    // Whether the bytes go straight to the target (a device, a pipe,
    // standard output).
    bool InPlace() const { return m_temporary.empty(); }
    // Whether the target is standard output ("-" or another name of it).
    bool ToStandardOutput() const { return m_toStandardOutput; }

    // Writes all of i_size bytes; throws on a short write.
    void Write(const void* i_bytes, size_t i_size);
    // Flushes and closes, then renames the temporary file over the
    // target; throws HostError (and removes the temporary file) on failure.
    void Commit() { Close(); Place(); }
    // The two halves of Commit, for a set of files that go in place only when
    // every one of them is complete: Close flushes and closes (the
    // bytes are then whole in the temporary file, or written in place);
    // Place renames the temporary file over the target, by i_rename (the
    // system's; another for a test of what a failed rename leaves).
    using Rename = int (*)(const char* i_from, const char* i_to);
    void Close();
    void Place(Rename i_rename = &std::rename);
    // The temporary file the target is written to first ("" when written in
    // place); after Close another writer may replace it whole by this path.
    const std::string& TemporaryPath() const { return m_temporary; }
    // The file the rename replaces ("" when written in place), and its
    // folder, held open from the start ("-1" when written in place).
    const std::string& PlacedPath() const { return m_written; }
    int FolderDescriptor() const { return m_folder; }
    // Throws the one-line error for this target ("cannot write 'path': why").
    [[noreturn]] void Fail(const std::string& i_why);

    // The file a write to i_path lands on: symbolic links followed to their
    // end (a dangling one names the file it would create), the folder
    // absolute and free of links, resolved as the system resolves it (so
    // "link/.." is the folder above the one the link leads to). i_path
    // itself when its folder does not exist or it names no file ("-", a
    // folder's "." or "..").
    static std::string WrittenPath(const std::string& i_path);
    // Whether i_path is the process's standard output: "-", or a path to
    // the very file standard output is (a device, a pipe or a regular file:
    // /dev/stdout, /proc/self/fd/1, or the file's own name), the null device
    // excepted.
    static bool IsStandardOutput(const std::string& i_path);
    // Throws the error a SafeFile of i_path would throw as it opens, for
    // the faults that can be seen without opening or making anything (no
    // name, a folder, a loop of links, a folder that does not exist or may
    // not be written), so that a command can refuse every output it names
    // before it opens any of them (a FIFO waits for its reader).
    static void CheckWritable(const std::string& i_path);
    // A name for a file beside i_name in a folder whose names may be
    // i_limit bytes long: "." + i_name (shortened where the whole would not
    // fit) + i_suffix.
    static std::string HiddenName(const std::string& i_name, const std::string& i_suffix, long i_limit);

private:
    void Discard();
    // Gives the open temporary file the replaced file's mode, owner, group.
    void KeepOwnership(int i_descriptor) const;

    std::string m_target;
    std::string m_written;  // the file the rename replaces
    std::string m_temporary;
    std::string m_temporaryName;  // its name in m_folder
    int m_folder = -1;
    int m_slot = -1;        // the temporary file's place in the removal table
    // The replaced file's mode, owner and group, given to the new one.
    bool m_keepsOwnership = false;
    mode_t m_mode = 0;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    FILE* m_stream = nullptr;
    bool m_ownsStream = true;
    bool m_toStandardOutput = false;
};

} // namespace hostsim
