#include "HostSim/SafeFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HostSim/HostError.h"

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

} // namespace

SafeFile::SafeFile(std::string i_target) : m_target(std::move(i_target))
{
    if (m_target.empty())
        throw HostError("no file name given");
    if (m_target == "-") {
        m_stream = stdout;
        m_ownsStream = false;
        return;
    }
    struct stat info {};
    if (::stat(m_target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode))
            Fail("it is a folder");
        m_stream = std::fopen(m_target.c_str(), "wb");
        if (!m_stream)
            Fail(std::strerror(errno));
        return;
    }
    std::string pattern = FolderOf(m_target) + "/." + NameOf(m_target) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        Fail(std::strerror(errno));
    m_temporary = pattern;
    // mkstemp makes the file readable by its owner only; a finished file
    // gets the permissions an ordinary new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    m_stream = ::fdopen(fd, "wb");
    if (!m_stream) {
        const int error = errno;
        ::close(fd);
        Discard();
        Fail(std::strerror(error));
    }
}

SafeFile::~SafeFile()
{
    Discard();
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

void SafeFile::Place()
{
    if (m_stream)
        Fail("the file is still open");
    if (!m_temporary.empty() && std::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        Fail(std::strerror(errno));
    m_temporary.clear();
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
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

} // namespace hostsim
