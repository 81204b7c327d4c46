#include "HostTool/CountedInput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "HostSim/HostError.h"
#include "HostSim/TemporaryFiles.h"

namespace hosttool {

using hostsim::HostError;

CountedInput::CountedInput()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw HostError(std::string("cannot relay standard input: ") + std::strerror(errno));
    if (::pipe2(m_stop, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        throw HostError(std::string("cannot relay standard input: ") + std::strerror(error));
    }
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    // The relay starts with the interrupts blocked, and keeps them so: a
    // signal from outside always reaches the main thread, which holds it
    // while the outputs go in place.
    const hostsim::InterruptsHeld held;
    m_thread = std::thread([this] { Relay(); });
}

CountedInput::~CountedInput()
{
    if (m_thread.joinable()) {
        const char stop = 1;
        (void)!::write(m_stop[1], &stop, 1);
        m_thread.join();
    }
    for (const int fd : {m_readEnd, m_writeEnd, m_stop[0], m_stop[1]})
        if (fd >= 0)
            ::close(fd);
}

int CountedInput::Release()
{
    const int fd = m_readEnd;
    m_readEnd = -1;
    return fd;
}

int64_t CountedInput::Total()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_error != 0)
        throw HostError(std::string("cannot read standard input: ") + std::strerror(m_error));
    return m_total;
}

void CountedInput::Relay()
{
    // Waits until i_fd is ready for i_events; false when asked to stop, or
    // when waiting fails.
    auto wait = [this](int i_fd, short i_events) {
        for (;;) {
            pollfd fds[2] = {{i_fd, i_events, 0}, {m_stop[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                m_error = errno;
                return false;
            }
            return fds[1].revents == 0;
        }
    };
    char buffer[1 << 16];
    bool relaying = true;
    while (relaying && wait(STDIN_FILENO, POLLIN)) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            m_error = errno;
            break;
        }
        m_total += got;
        for (ssize_t at = 0; at < got;) {
            if (!wait(m_writeEnd, POLLOUT)) {
                relaying = false;
                break;
            }
            const ssize_t put = ::send(m_writeEnd, buffer + at, size_t(got - at), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (put <= 0) {
                // The reader has gone.
                relaying = false;
                break;
            }
            at += put;
        }
    }
    // The reader sees the end of the stream.
    ::shutdown(m_writeEnd, SHUT_WR);
}

} // namespace hosttool
