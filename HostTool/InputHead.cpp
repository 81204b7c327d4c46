#include "HostTool/InputHead.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace hosttool {

namespace {

// Checks without a new byte after which a writer that pauses is taken as
// having written its head: about two seconds.
constexpr int c_quietChecks = 200;

// Reads exactly i_count bytes of the copy pipe into o_to.
bool ReadCopy(int i_fd, char* o_to, size_t i_count)
{
    for (size_t at = 0; at < i_count;) {
        const ssize_t got = ::read(i_fd, o_to + at, i_count - at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += size_t(got);
    }
    return true;
}

} // namespace

SInputHead PeekPipe(int i_fd, size_t i_bytes)
{
    SInputHead head;
    struct stat info {};
    if (::fstat(i_fd, &info) != 0 || !S_ISFIFO(info.st_mode))
        return head;
    // A pipe holds no more than its capacity: waiting for more would wait
    // for ever.
    if (const int capacity = ::fcntl(i_fd, F_GETPIPE_SZ); capacity > 0)
        i_bytes = std::min(i_bytes, size_t(capacity));
    // tee copies what the pipe holds into a pipe of our own, leaving it
    // unread; the copy is read at once, so that it never fills.
    int copy[2];
    if (::pipe2(copy, O_CLOEXEC) != 0)
        return head;
    std::string bytes(i_bytes, '\0');
    size_t had = 0;
    for (int quiet = 0;;) {
        // Waits for the first bytes, or for the writer to go.
        pollfd ready{i_fd, POLLIN, 0};
        if (::poll(&ready, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Once the writer has gone, everything it wrote is in the pipe.
        const bool ended = (ready.revents & POLLHUP) != 0 || (ready.revents & POLLIN) == 0;
        const ssize_t got = ::tee(i_fd, copy[1], i_bytes, SPLICE_F_NONBLOCK);
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            break;
        const size_t have = size_t(std::max<ssize_t>(got, 0));
        if (!ReadCopy(copy[0], bytes.data(), have))
            break;
        if (have >= i_bytes || ended) {
            head.peeked = true;
            head.whole = have < i_bytes;
            bytes.resize(have);
            head.bytes = std::move(bytes);
            break;
        }
        // Fewer bytes than asked are in the pipe yet, and its writer is
        // still there.
        quiet = have > had ? 0 : quiet + 1;
        had = have;
        if (have >= c_formatMarkBytes && quiet > c_quietChecks) {
            head.peeked = true;
            bytes.resize(have);
            head.bytes = std::move(bytes);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(quiet < 10 ? 1 : 10));
    }
    ::close(copy[0]);
    ::close(copy[1]);
    return head;
}

namespace {

bool Has(std::string_view i_head, size_t i_at, std::string_view i_mark)
{
    return i_head.size() >= i_at + i_mark.size() && i_head.substr(i_at, i_mark.size()) == i_mark;
}

uint8_t Byte(std::string_view i_head, size_t i_at)
{
    return i_at < i_head.size() ? uint8_t(i_head[i_at]) : 0;
}

} // namespace

bool BeginsAsAudio(std::string_view i_head)
{
    using namespace std::literals;
    const auto any = [&](size_t i_at, std::initializer_list<std::string_view> i_marks) {
        return std::any_of(i_marks.begin(), i_marks.end(),
                           [&](std::string_view i_mark) { return Has(i_head, i_at, i_mark); });
    };
    const uint8_t b0 = Byte(i_head, 0), b1 = Byte(i_head, 1), b2 = Byte(i_head, 2), b3 = Byte(i_head, 3);
    return (any(0, {"RIFF", "RIFX", "RF64"}) && Has(i_head, 8, "WAVE")) ||
           (Has(i_head, 0, "FORM") && any(8, {"AIFF", "AIFC", "8SVX", "16SV"})) ||
           (Has(i_head, 0, "caff") && Has(i_head, 8, "desc")) ||
           (Has(i_head, 0, "CAT ") && Has(i_head, 8, "REX2")) ||
           any(0, {".snd", "dns.", "fap ", " paf", "NIST", "Creative", "riff", "MATLAB ", "PVF1",
                   "Extended Ins", "OggS", "ALawSoundFil", "DiamondWare ", "LM89", "53\0\0"sv, "fLaC",
                   "2BIT", "ID3\x02"sv, "ID3\x03"sv, "ID3\x04"sv}) ||
           // A MATLAB 4 file opens with its sample rate, a 1 x 1 matrix of
           // doubles, big- or little-endian.
           Has(i_head, 0, "\0\0\x03\xE8\0\0\0\x01\0\0\0\x01"sv) ||
           Has(i_head, 0, "\0\0\0\0\x01\0\0\0\x01\0\0\0"sv) ||
           // IRCAM's magic numbers, either way round.
           (b0 == 0x64 && b1 == 0xA3 && (b2 & 0xF8) == 0 && b3 == 0) ||
           (b0 == 0 && (b1 & 0xF8) == 0 && b2 == 0xA3 && b3 == 0x64) ||
           // A MIDI sample dump, an MPC 2000 sample.
           (b0 == 0xF0 && b1 == 0x7E && (b2 & 0x80) == 0 && b3 == 0x01) || (b0 == 0x01 && b1 == 0x04) ||
           // An HTK file of 16-bit waveform samples (libsndfile checks its
           // length against the file's).
           Has(i_head, 8, "\0\x02\0\0"sv) ||
           // An MPEG audio frame's sync word.
           (b0 == 0xFF && (b1 & 0xE0) == 0xE0);
}

bool StreamsThroughAPipe(std::string_view i_head)
{
    return Has(i_head, 0, ".snd") || (Has(i_head, 0, "RIFF") && Has(i_head, 8, "WAVE")) ||
           (Has(i_head, 0, "RIFX") && Has(i_head, 8, "WAVE")) ||
           (Has(i_head, 0, "FORM") && (Has(i_head, 8, "AIFF") || Has(i_head, 8, "AIFC")));
}

} // namespace hosttool
