#include "HostSim/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HostSim/HostError.h"
#include "HostSim/TemporaryFiles.h"

namespace hostsim {

namespace {

std::string FolderOf(const std::string& i_path)
{
    const size_t slash = i_path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : i_path.substr(0, slash);
}

std::string NameOf(const std::string& i_path)
{
    const size_t slash = i_path.rfind('/');
    return slash == std::string::npos ? i_path : i_path.substr(slash + 1);
}

// The kernel's own bound on the links one path may pass through.
constexpr int c_linkHops = 40;

} // namespace

std::string SafeFile::WrittenPath(const std::string& i_path)
{
    std::string path = i_path;
    for (int hop = 0; hop < c_linkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link - 1);
        if (length <= 0)
            break;
        const std::string to(link, size_t(length));
        path = to.front() == '/' ? to : FolderOf(path) + "/" + to;
    }
    const std::string name = NameOf(path);
    if (name.empty() || name == "." || name == ".." || path == "-")
        return path;
    char* folder = ::realpath(FolderOf(path).c_str(), nullptr);
    if (!folder)
        return path;
    const std::string written = std::string(folder) + (folder[1] == '\0' ? "" : "/") + name;
    std::free(folder);
    return written;
}

bool SafeFile::IsStandardOutput(const std::string& i_path)
{
    if (i_path == "-")
        return true;
    struct stat out {};
    struct stat named {};
    if (i_path.empty() || ::fstat(STDOUT_FILENO, &out) != 0 || ::stat(i_path.c_str(), &named) != 0 ||
        out.st_dev != named.st_dev || out.st_ino != named.st_ino)
        return false;
    // The null device takes any number of writers without mixing them: with
    // standard output sent there too, it stays a device of its own.
    struct stat null {};
    return !(S_ISCHR(named.st_mode) && ::stat("/dev/null", &null) == 0 && named.st_rdev == null.st_rdev);
}

void SafeFile::CheckWritable(const std::string& i_path)
{
    if (i_path.empty())
        throw HostError("no file name given");
    if (IsStandardOutput(i_path))
        return;
    const auto refuse = [&](const std::string& i_why) {
        throw HostError("cannot write '" + i_path + "': " + i_why);
    };
    struct stat info {};
    if (::stat(i_path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            refuse("it is a folder");
        if (!S_ISREG(info.st_mode)) {
            // Written in place: it must take writes itself.
            if (::access(i_path.c_str(), W_OK) != 0)
                refuse(std::strerror(errno));
            return;
        }
    } else if (errno != ENOENT) {
        refuse(std::strerror(errno));
    }
    // Replaced or made by a rename in its folder, which must take new names.
    const std::string folder = FolderOf(WrittenPath(i_path));
    if (::stat(folder.c_str(), &info) != 0)
        refuse(std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        refuse(std::strerror(ENOTDIR));
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        refuse(std::strerror(errno));
}

std::string SafeFile::HiddenName(const std::string& i_name, const std::string& i_suffix, long i_limit)
{
    const size_t room = i_limit > long(i_suffix.size()) + 2 ? size_t(i_limit) - i_suffix.size() - 1 : 1;
    size_t keep = std::min(i_name.size(), room);
    // Cut between characters, never inside one of several bytes.
    while (keep > 1 && keep < i_name.size() && (static_cast<unsigned char>(i_name[keep]) & 0xc0) == 0x80)
        --keep;
    return "." + i_name.substr(0, keep) + i_suffix;
}

SafeFile::SafeFile(std::string i_target) : m_target(std::move(i_target))
{
    if (m_target.empty())
        throw HostError("no file name given");
    if (IsStandardOutput(m_target)) {
        m_stream = stdout;
        m_ownsStream = false;
        m_toStandardOutput = true;
        return;
    }
    struct stat info {};
    const bool exists = ::stat(m_target.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode))
            Fail("it is a folder");
        m_stream = std::fopen(m_target.c_str(), "wb");
        if (!m_stream)
            Fail(std::strerror(errno));
        return;
    }
    // A path the system cannot follow (a loop of links, a file where a
    // folder should be) is refused with its reason, never replaced.
    if (!exists && errno != ENOENT)
        Fail(std::strerror(errno));
    m_written = WrittenPath(m_target);
    if (::stat(m_written.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        m_keepsOwnership = true;
        m_mode = info.st_mode & 07777;
        m_owner = info.st_uid;
        m_group = info.st_gid;
    }
    const std::string folder = FolderOf(m_written);
    m_folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0 && errno == EACCES)
        m_folder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        Fail(std::strerror(errno));
    // The folder is this object's from here: a constructor that throws
    // has no destructor to close it.
    try {
        // The temporary name stays within the folder's bound on a name, however
        // long the target's is.
        const long limit = ::fpathconf(m_folder, _PC_NAME_MAX);
        m_temporaryName = HiddenName(NameOf(m_written), ".XXXXXX", limit > 0 ? limit : NAME_MAX);
        std::string pattern = folder + "/" + m_temporaryName;
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            Fail(std::strerror(errno));
        m_temporary = pattern;
        m_temporaryName = NameOf(pattern);
        m_slot = RegisterTemporary(m_temporaryName, m_folder);
        // mkstemp makes the file readable by its owner only; a file replaced
        // keeps its own permissions (set while its bytes are written, so they
        // are never readable more widely than the old file's), a new one gets
        // those an ordinary new file would.
        if (m_keepsOwnership) {
            KeepOwnership(fd);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
        }
        m_stream = ::fdopen(fd, "wb");
        if (!m_stream) {
            const int error = errno;
            ::close(fd);
            Discard();
            Fail(std::strerror(error));
        }
    } catch (...) {
        ::close(m_folder);
        throw;
    }
}

SafeFile::~SafeFile()
{
    Discard();
    if (m_folder >= 0)
        ::close(m_folder);
}

int SafeFile::Descriptor() const
{
    return m_stream ? ::fileno(m_stream) : -1;
}

void SafeFile::Write(const void* i_bytes, size_t i_size)
{
    if (!m_stream)
        Fail("the file is closed");
    if (i_size > 0 && std::fwrite(i_bytes, 1, i_size, m_stream) != i_size)
        Fail(std::strerror(errno));
}

void SafeFile::Close()
{
    if (!m_stream)
        Fail("the file is closed");
    FILE* stream = m_stream;
    m_stream = nullptr;
    int error = 0;
    if (std::fflush(stream) != 0)
        error = errno;
    if (m_ownsStream && std::fclose(stream) != 0 && error == 0)
        error = errno;
    if (error != 0)
        Fail(std::strerror(error));
}

void SafeFile::Place(Rename i_rename)
{
    if (m_stream)
        Fail("the file is still open");
    if (m_temporary.empty())
        return;
    // Another writer may have put a file of its own at the temporary path.
    if (m_keepsOwnership) {
        const int fd = ::open(m_temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            KeepOwnership(fd);
            ::close(fd);
        }
    }
    // By path, both: a folder moved away meanwhile fails the rename rather
    // than taking the output with it.
    if (i_rename(m_temporary.c_str(), m_written.c_str()) != 0)
        Fail(std::strerror(errno));
    m_temporary.clear();
    ForgetTemporary(m_slot);
    m_slot = -1;
}

void SafeFile::KeepOwnership(int i_descriptor) const
{
    // Owner and group where the process may give them (a file of another
    // user's is replaced by one of ours), the group alone where it is one of
    // ours; the mode after them, as a change of owner clears set-ID bits.
    if (::fchown(i_descriptor, m_owner, m_group) != 0)
        (void)::fchown(i_descriptor, uid_t(-1), m_group);
    (void)::fchmod(i_descriptor, m_mode);
}

void SafeFile::Fail(const std::string& i_why)
{
    Discard();
    throw HostError("cannot write '" + m_target + "': " + i_why);
}

void SafeFile::Discard()
{
    if (m_stream) {
        if (m_ownsStream)
            std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (!m_temporary.empty()) {
        // By the folder's descriptor: the folder may have been moved.
        ::unlinkat(m_folder, m_temporaryName.c_str(), 0);
        m_temporary.clear();
    }
    ForgetTemporary(m_slot);
    m_slot = -1;
}

} // namespace hostsim
