#include "HostTool/AudioFiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

#include "HostSim/HostError.h"
#include "HostSim/NoCase.h"
#include "HostTool/AudioExtent.h"
#include "HostTool/FileReasons.h"
#include "HostTool/InputHead.h"
#include "HostTool/OutputEncodings.h"

namespace hosttool {

using hostsim::HostError;
using hostsim::Lower;

namespace {

// Integer formats go through 32-bit integers scaled by 2^31 (exact both
// ways for up to 24 bits); float formats through floats. libsndfile's own
// float scaling differs between reading and writing, which would change
// every sample of a file that is only passed through.
bool IsIntegerFormat(int i_format)
{
    switch (i_format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return true;
    default:
        return false;
    }
}

constexpr double c_intScale = 2147483648.0;

// Samples (of all channels) read or written per libsndfile call: the host
// renders in small blocks, the file moves in large pieces.
constexpr size_t c_chunkSamples = 65536;

uint32_t BigEndian32(const char* i_bytes)
{
    return uint32_t(uint8_t(i_bytes[0])) << 24 | uint32_t(uint8_t(i_bytes[1])) << 16 |
           uint32_t(uint8_t(i_bytes[2])) << 8 | uint32_t(uint8_t(i_bytes[3]));
}

} // namespace

// Bytes of standard input looked at before it is read: the headers of the
// formats that stream through a pipe fit in them.
constexpr size_t c_inputHeadBytes = 4096;

// The descriptor standard input is read from: itself, for a file or a
// stream that is no pipe; for an AU, WAV or AIFF stream on a pipe, itself
// (an AU stream written without its length through the counted relay, the
// audio then starting at m_streamOffset); for a stream that ends within
// its first bytes, or that carries another format, an unnamed temporary
// file holding all of it, read as a file is. A stream that begins as no
// format libsndfile reads is refused before anything of it is kept.
int AudioReader::StandardInput()
{
    if (::lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0)
        return STDIN_FILENO;
    const SInputHead head = PeekPipe(STDIN_FILENO, c_inputHeadBytes);
    if (!head.peeked)
        return STDIN_FILENO;
    if (head.bytes.size() >= c_formatMarkBytes && !BeginsAsAudio(head.bytes))
        throw HostError("cannot read standard input: it begins as no audio format that libsndfile reads");
    if (!head.whole && StreamsThroughAPipe(head.bytes)) {
        if (head.bytes.compare(0, 4, ".snd") != 0 || BigEndian32(head.bytes.data() + 8) != 0xFFFFFFFFu)
            return STDIN_FILENO;
        m_counted = std::make_unique<CountedInput>();
        m_streamOffset = int64_t(BigEndian32(head.bytes.data() + 4));
        return m_counted->Release();
    }
    return KeepStandardInput();
}

namespace {

[[noreturn]] void FailKeeping(int i_fd, int i_error, const char* i_what)
{
    ::close(i_fd);
    throw HostError(std::string(i_what) + std::strerror(i_error));
}

} // namespace

// An unnamed temporary file holding all of standard input, at its start.
int AudioReader::KeepStandardInput()
{
    std::error_code ignored;
    std::string pattern = (std::filesystem::temp_directory_path(ignored) / "zovud-input.XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw HostError(std::string("cannot keep standard input in a temporary file: ") + std::strerror(errno));
    ::unlink(pattern.c_str());
    std::vector<char> bytes(1 << 16);
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, bytes.data(), bytes.size());
        if (got == 0)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            FailKeeping(fd, errno, "cannot read standard input: ");
        for (ssize_t at = 0; at < got;) {
            const ssize_t put = ::write(fd, bytes.data() + at, size_t(got - at));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                FailKeeping(fd, put < 0 ? errno : ENOSPC, "cannot keep standard input in a temporary file: ");
            at += put;
        }
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

namespace {

std::string ExtensionOf(const std::string& i_path)
{
    const size_t slash = i_path.rfind('/');
    const size_t dot = i_path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == i_path.size() ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return "";
    return Lower(i_path.substr(dot + 1));
}

// The output's encoding: the input's where the format takes it, else the
// first of these the format takes.
int ChooseFormat(int i_major, const SF_INFO& i_input, int i_channels)
{
    SF_INFO probe = i_input;
    probe.channels = i_channels;
    // 8-bit samples are unsigned in some formats and signed in others: an
    // 8-bit input stays 8-bit in whichever the output format holds.
    const int own = i_input.format & SF_FORMAT_SUBMASK;
    const int eightBit = own == SF_FORMAT_PCM_U8 ? SF_FORMAT_PCM_S8 : own == SF_FORMAT_PCM_S8 ? SF_FORMAT_PCM_U8 : own;
    const int subtypes[] = {own,
                            eightBit,
                            IsIntegerFormat(i_input.format) ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT,
                            SF_FORMAT_PCM_24,
                            SF_FORMAT_PCM_16,
                            SF_FORMAT_FLOAT,
                            SF_FORMAT_VORBIS,
                            SF_FORMAT_MPEG_LAYER_III};
    for (const int subtype : subtypes) {
        // libsndfile's check passes MPEG audio in a WAV file, which its
        // writer does not write.
        const bool mpeg = subtype >= SF_FORMAT_MPEG_LAYER_I && subtype <= SF_FORMAT_MPEG_LAYER_III;
        if (mpeg && i_major != SF_FORMAT_MPEG)
            continue;
        probe.format = i_major | subtype;
        if (sf_format_check(&probe))
            return probe.format;
    }
    return 0;
}

} // namespace

int FormatForExtension(const std::string& i_extension)
{
    const std::string extension = Lower(i_extension);
    if (extension.empty())
        return 0;
    // Names people use beside the ones libsndfile lists.
    if (extension == "aif")
        return SF_FORMAT_AIFF;
    if (extension == "ogg")
        return SF_FORMAT_OGG;
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, int(sizeof count));
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, int(sizeof info)) == 0 && info.extension &&
            Lower(info.extension) == extension)
            return info.format & SF_FORMAT_TYPEMASK;
    }
    return 0;
}

AudioReader::AudioReader(std::string i_path) : m_path(std::move(i_path))
{
    int fd = -1;
    if (m_path == "-") {
        fd = StandardInput();
        m_file = sf_open_fd(fd, SFM_READ, &m_info, fd != STDIN_FILENO ? 1 : 0);
        if (!m_file && fd != STDIN_FILENO)
            ::close(fd);
    }
    else
        m_file = sf_open(m_path.c_str(), SFM_READ, &m_info);
    const std::string name = Name();
    if (!m_file)
        throw HostError(AudioOpenFailure(name, m_path));
    // A constructor that throws runs no destructor: the file is closed here.
    try {
        if (m_info.channels < 1 || m_info.samplerate < 1)
            throw HostError(name + " has no usable audio");
        const SAudioExtent extent = AudioExtent(m_file, m_info, name, m_path, fd);
        m_declared = extent.declared;
        m_held = extent.held;
        m_endsBefore = extent.endsBefore;
    } catch (...) {
        sf_close(m_file);
        m_file = nullptr;
        throw;
    }
}

std::string AudioReader::Name() const
{
    return m_path == "-" ? "standard input" : "audio file '" + m_path + "'";
}

AudioReader::~AudioReader()
{
    if (m_file)
        sf_close(m_file);
}

void AudioReader::Refill()
{
    if (!m_undecodable.empty())
        throw HostError(m_undecodable);
    const size_t channels = size_t(m_info.channels);
    const size_t frames = std::max<size_t>(c_chunkSamples / channels, 1);
    sf_count_t got = 0;
    if (IsIntegerFormat(m_info.format)) {
        m_ints.resize(frames * channels);
        got = sf_readf_int(m_file, m_ints.data(), sf_count_t(frames));
    } else {
        m_floats.resize(frames * channels);
        got = sf_readf_float(m_file, m_floats.data(), sf_count_t(frames));
    }
    m_chunkFrames = size_t(std::max<sf_count_t>(got, 0));
    if (sf_error(m_file) != SF_ERR_NO_ERROR) {
        // The frames decoded before the failure are the file's audio.
        m_undecodable = Name() + " cannot be decoded after frame " +
                        std::to_string(m_delivered + int64_t(m_chunkFrames)) + ": it is cut short or damaged";
        if (m_chunkFrames == 0)
            throw HostError(m_undecodable);
    }
    m_chunkAt = 0;
    m_ended = m_chunkFrames == 0;
    m_delivered += int64_t(m_chunkFrames);
    if (m_ended && m_counted) {
        // Bytes beyond the last whole frame are half a frame libsndfile
        // dropped.
        const int64_t bytesPerFrame = BytesPerFrame(m_info);
        const int64_t rest = m_counted->Total() - m_streamOffset - m_delivered * bytesPerFrame;
        if (bytesPerFrame > 0 && rest > 0)
            throw HostError(Name() + " ends inside frame " + std::to_string(m_delivered + 1) +
                            ": it is cut short or damaged");
    }
}

size_t AudioReader::Read(std::vector<std::vector<float>>& o_channels, size_t i_frames)
{
    const size_t channels = size_t(m_info.channels);
    const bool integers = IsIntegerFormat(m_info.format);
    // libsndfile would make up the frames of some formats past what the
    // file holds: the reader ends there.
    if (m_held >= 0)
        i_frames = size_t(std::min<int64_t>(int64_t(i_frames), std::max<int64_t>(m_held - m_read, 0)));
    size_t done = 0;
    while (done < i_frames && !m_ended) {
        if (m_chunkAt == m_chunkFrames) {
            Refill();
            continue;
        }
        const size_t take = std::min(i_frames - done, m_chunkFrames - m_chunkAt);
        for (size_t c = 0; c < channels; ++c) {
            float* out = o_channels[c].data() + done;
            if (integers) {
                const int32_t* in = m_ints.data() + m_chunkAt * channels + c;
                for (size_t i = 0; i < take; ++i)
                    out[i] = float(double(in[i * channels]) / c_intScale);
            } else {
                const float* in = m_floats.data() + m_chunkAt * channels + c;
                if (channels == 1)
                    std::copy_n(in, take, out);
                else if (channels == 2)
                    for (size_t i = 0; i < take; ++i)
                        out[i] = in[i * 2];
                else
                    for (size_t i = 0; i < take; ++i)
                        out[i] = in[i * channels];
            }
        }
        m_chunkAt += take;
        done += take;
    }
    m_read += int64_t(done);
    return done;
}

namespace {

// A whole track's channel is tens of megabytes: its reserved storage is
// offered the processor's large pages before it is first written, so that
// filling it faults once for each 2 MB rather than for each 4 KB. Only the
// whole large pages inside it; a system without them ignores the hint.
void OfferLargePages(std::vector<float>& io_channel)
{
#if defined(MADV_HUGEPAGE)
    constexpr uintptr_t c_largePage = uintptr_t(2) << 20;
    const uintptr_t from = uintptr_t(io_channel.data());
    const uintptr_t start = (from + c_largePage - 1) & ~(c_largePage - 1);
    const uintptr_t end = (from + io_channel.capacity() * sizeof(float)) & ~(c_largePage - 1);
    if (end >= start + 4 * c_largePage)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)io_channel;
#endif
}

}  // namespace

std::vector<std::vector<float>> AudioReader::ReadRest()
{
    constexpr size_t c_block = 65536;
    std::vector<std::vector<float>> track(static_cast<size_t>(m_info.channels));
    // A file that says its length is read into place, without regrowing.
    // A damaged header may declare more than memory holds: then the track
    // grows as it is read, and the completeness check refuses it at its end.
    if (m_info.seekable && m_info.frames > 0) {
        try {
            for (auto& channel : track) {
                channel.reserve(size_t(m_info.frames));
                OfferLargePages(channel);
            }
        } catch (const std::exception&) {
            for (auto& channel : track)
                std::vector<float>().swap(channel);
        }
    }
    std::vector<std::vector<float>> block(track.size(), std::vector<float>(c_block));
    while (const size_t frames = Read(block, c_block))
        for (size_t c = 0; c < track.size(); ++c)
            track[c].insert(track[c].end(), block[c].begin(), block[c].begin() + std::ptrdiff_t(frames));
    CheckComplete();
    return track;
}

void AudioReader::CheckComplete() const
{
    if (!m_endsBefore.empty())
        throw HostError(Name() + " ends after " + std::to_string(m_read) + (m_read == 1 ? " frame" : " frames") +
                        ", before " + m_endsBefore + ": it is cut short or damaged");
    if (m_declared >= 0 && m_read < m_declared)
        throw HostError(Name() + " ends after " + std::to_string(m_read) + " of the " +
                        std::to_string(m_declared) + " frames it declares: it is cut short or damaged");
}

std::string HostReadingOf(const std::string& i_path)
{
    try {
        AudioReader reader(i_path);
        std::vector<std::vector<float>> block(size_t(reader.Channels()), std::vector<float>(c_chunkSamples));
        while (reader.Read(block, c_chunkSamples) > 0) {
        }
        reader.CheckComplete();
    } catch (const HostError& error) {
        return std::string(" (") + error.what() + ")";
    }
    return "";
}

std::string ChannelCount(int i_channels)
{
    return std::to_string(i_channels) + (i_channels == 1 ? " channel" : " channels");
}

namespace {

// The format and encoding a write of i_channels channels to i_path takes,
// chosen from the name alone, so that a name no format can take is refused
// before its file is opened (a FIFO would wait for a reader first).
SF_INFO WrittenInfo(const std::string& i_path, const SF_INFO& i_input, int i_channels, int i_encoding)
{
    const auto refuse = [&](const std::string& i_why) -> SF_INFO {
        throw HostError("cannot write '" + i_path + "': " + i_why);
    };
    int major = 0;
    if (hostsim::SafeFile::IsStandardOutput(i_path)) {
        major = SF_FORMAT_AU;
    } else {
        const std::string extension = ExtensionOf(i_path);
        major = extension.empty() ? (i_input.format & SF_FORMAT_TYPEMASK) : FormatForExtension(extension);
        if (major == 0)
            return refuse("libsndfile writes no audio format with the extension '." + extension + "'");
    }
    SF_INFO info{};
    info.samplerate = i_input.samplerate;
    info.channels = i_channels;
    if (i_encoding != 0) {
        info.format = major | i_encoding;
        if (!sf_format_check(&info))
            return refuse(EncodingRefusal(major, i_encoding, i_channels, i_input.samplerate));
    } else {
        info.format = (major == (i_input.format & SF_FORMAT_TYPEMASK)) ? i_input.format : 0;
        if (info.format == 0 || !sf_format_check(&info))
            info.format = ChooseFormat(major, i_input, i_channels);
    }
    if (info.format == 0)
        return refuse("libsndfile cannot write " + std::to_string(i_channels) + " channels at " +
                      std::to_string(i_input.samplerate) + " Hz in " + FormatName(major));
    return info;
}

// Standard output that is a file opened for appending (`>> log.au`) takes
// every write at its end, so libsndfile's closing rewrite of the header it
// began with would land after the audio instead of over that header. Such
// a file gets a descriptor of its own, without appending, placed at the
// file's end: the stream starts there and its header is completed where
// it lies. -1 for any other standard output.
int OwnAppendingDescriptor(int i_descriptor)
{
    struct stat info {};
    const int flags = ::fcntl(i_descriptor, F_GETFL);
    if (flags < 0 || (flags & O_APPEND) == 0 || ::fstat(i_descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    const int own = ::open(("/proc/self/fd/" + std::to_string(i_descriptor)).c_str(), O_WRONLY | O_CLOEXEC);
    if (own < 0)
        return -1;
    struct stat same {};
    if (::fstat(own, &same) != 0 || same.st_dev != info.st_dev || same.st_ino != info.st_ino ||
        ::lseek(own, 0, SEEK_END) < 0) {
        ::close(own);
        return -1;
    }
    return own;
}

} // namespace

AudioWriter::AudioWriter(std::string i_path, const SF_INFO& i_input, int i_channels, int i_encoding)
    : m_info(WrittenInfo(i_path, i_input, i_channels, i_encoding)), m_file(std::move(i_path))
{
    if (m_file.ToStandardOutput())
        m_ownDescriptor = OwnAppendingDescriptor(m_file.Descriptor());
    m_sound = sf_open_fd(m_ownDescriptor >= 0 ? m_ownDescriptor : m_file.Descriptor(), SFM_WRITE, &m_info, 0);
    if (!m_sound) {
        const std::string why = LibraryReason(sf_strerror(nullptr));
        if (m_ownDescriptor >= 0)
            ::close(m_ownDescriptor);
        Fail(why);
    }
}

AudioWriter::~AudioWriter()
{
    if (m_sound)
        sf_close(m_sound);
    if (m_ownDescriptor >= 0)
        ::close(m_ownDescriptor);
}

bool AudioWriter::Clips() const
{
    return IsIntegerFormat(m_info.format);
}

void AudioWriter::Write(const std::vector<std::vector<float>>& i_channels, size_t i_offset, size_t i_frames)
{
    const size_t channels = size_t(m_info.channels);
    m_from.resize(channels);
    for (size_t c = 0; c < channels; ++c)
        m_from[c] = i_channels[c].data() + i_offset;
    Write(m_from.data(), i_frames);
}

void AudioWriter::Write(const float* const* i_channels, size_t i_frames)
{
    const size_t channels = size_t(m_info.channels);
    const size_t capacity = std::max<size_t>(c_chunkSamples / channels, 1);
    const bool integers = IsIntegerFormat(m_info.format);
    if (integers)
        m_ints.resize(capacity * channels);
    else
        m_floats.resize(capacity * channels);
    for (size_t done = 0; done < i_frames;) {
        const size_t take = std::min(i_frames - done, capacity - m_pending);
        for (size_t c = 0; c < channels; ++c) {
            const float* in = i_channels[c] + done;
            if (integers) {
                int32_t* out = m_ints.data() + m_pending * channels + c;
                for (size_t i = 0; i < take; ++i) {
                    const double scaled = std::nearbyint(double(in[i]) * c_intScale);
                    out[i * channels] =
                        std::isnan(scaled) ? 0 : int32_t(std::clamp(scaled, -c_intScale, c_intScale - 1.0));
                }
            } else {
                float* out = m_floats.data() + m_pending * channels + c;
                if (channels == 1)
                    std::copy_n(in, take, out);
                else if (channels == 2)
                    for (size_t i = 0; i < take; ++i)
                        out[i * 2] = in[i];
                else
                    for (size_t i = 0; i < take; ++i)
                        out[i * channels] = in[i];
            }
        }
        m_pending += take;
        done += take;
        if (m_pending == capacity)
            Flush();
    }
}

void AudioWriter::Flush()
{
    if (m_pending == 0)
        return;
    const sf_count_t frames = sf_count_t(m_pending);
    m_pending = 0;
    m_written += frames;
    const sf_count_t written = IsIntegerFormat(m_info.format) ? sf_writef_int(m_sound, m_ints.data(), frames)
                                                              : sf_writef_float(m_sound, m_floats.data(), frames);
    if (written != frames)
        Fail(LibraryReason(sf_strerror(m_sound)));
}

void AudioWriter::Close()
{
    Flush();
    // libsndfile starts a FLAC stream with its first frames: an output of
    // none gets its stream header here, so that it reads as a file of no
    // audio.
    if (m_written == 0 && (m_info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
        sf_command(m_sound, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    SNDFILE* sound = m_sound;
    m_sound = nullptr;
    const int error = sf_error(sound);
    const int closed = sf_close(sound);
    if (error != SF_ERR_NO_ERROR || closed != 0)
        Fail(LibraryReason(sf_error_number(error != SF_ERR_NO_ERROR ? error : closed)));
    if (m_ownDescriptor >= 0) {
        const int own = m_ownDescriptor;
        m_ownDescriptor = -1;
        if (::close(own) != 0)
            Fail(std::strerror(errno));
    }
    m_file.Close();
}

void AudioWriter::Fail(const std::string& i_why)
{
    if (m_sound) {
        sf_close(m_sound);
        m_sound = nullptr;
    }
    m_file.Fail(i_why);
}

} // namespace hosttool
