#include "HostTool/AudioExtent.h"

#include <algorithm>
#include <fcntl.h>
#include <regex>
#include <unistd.h>

#include "HostSim/HostError.h"

namespace hosttool {

using hostsim::HostError;

// Bytes per frame of the uncompressed encodings, 0 for the others.
int64_t BytesPerFrame(const SF_INFO& i_info)
{
    int64_t bytes = 0;
    switch (i_info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_DPCM_8:
        bytes = 1;
        break;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_DPCM_16:
        bytes = 2;
        break;
    case SF_FORMAT_PCM_24:
        bytes = 3;
        break;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        bytes = 4;
        break;
    case SF_FORMAT_DOUBLE:
        bytes = 8;
        break;
    default:
        return 0;
    }
    return bytes * i_info.channels;
}

namespace {

constexpr double c_allOnes32 = 4294967295.0;

// The frames a stream's header declares: libsndfile takes them from the
// header as it cannot measure a pipe. A writer that did not know the length
// leaves a placeholder (0, or all ones, which reads as a huge count; an
// AIFF's sound chunk counts 8 bytes of its own fields in it).
int64_t StreamFrames(const SF_INFO& i_info)
{
    constexpr double c_chunkFields = 64.0;
    const int64_t bytesPerFrame = std::max<int64_t>(BytesPerFrame(i_info), 1);
    if (i_info.frames <= 0 || i_info.frames >= (int64_t(1) << 40) ||
        double(i_info.frames) * double(bytesPerFrame) > c_allOnes32 - c_chunkFields - double(bytesPerFrame))
        return -1;
    return i_info.frames;
}

std::string LogOf(SNDFILE* i_file)
{
    std::string log(16384, '\0');
    sf_command(i_file, SFC_GET_LOG_INFO, log.data(), int(log.size()));
    log.resize(log.find('\0'));
    return log;
}

// The number the first (or last) match of i_pattern captures; -1 when it
// does not match or the number does not fit.
int64_t Number(const std::string& i_text, const std::regex& i_pattern, bool i_last = false)
{
    int64_t value = -1;
    for (auto it = std::sregex_iterator(i_text.begin(), i_text.end(), i_pattern); it != std::sregex_iterator();
         ++it) {
        const std::string digits = (*it)[1].str();
        value = digits.size() > 18 ? -1 : std::stoll(digits);
        if (!i_last)
            break;
    }
    return value;
}

int64_t Number(const std::string& i_text, const char* i_pattern, bool i_last = false)
{
    return Number(i_text, std::regex(i_pattern), i_last);
}

[[noreturn]] void Refuse(const std::string& i_name, const std::string& i_why)
{
    throw HostError(i_name + " " + i_why);
}

// Bytes of the file being read, for what libsndfile does not note: opened
// by name when it is first asked for, unless a descriptor is open on it.
class FileBytes {
public:
    FileBytes(const std::string& i_path, int i_fd) : m_path(i_path), m_fd(i_fd) {}
    ~FileBytes()
    {
        if (m_owned)
            ::close(m_fd);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // Up to i_count bytes from i_offset; fewer at the file's end.
    std::string At(int64_t i_offset, size_t i_count)
    {
        if (m_fd < 0 && !m_owned) {
            m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
            m_owned = m_fd >= 0;
        }
        std::string bytes(i_count, '\0');
        size_t got = 0;
        while (m_fd >= 0 && got < i_count) {
            const ssize_t part = ::pread(m_fd, bytes.data() + got, i_count - got, off_t(i_offset) + off_t(got));
            if (part <= 0)
                break;
            got += size_t(part);
        }
        bytes.resize(got);
        return bytes;
    }

private:
    std::string m_path;
    int m_fd;
    bool m_owned = false;
};

uint32_t Word32(const std::string& i_bytes, size_t i_at, bool i_bigEndian)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t byte = uint8_t(i_bytes[i_at + (i_bigEndian ? i : 3 - i)]);
        value = value << 8 | byte;
    }
    return value;
}

// Whether a WAV, WAVEX or RF64 file holds its data chunk's header whole.
// libsndfile reads the chunks of a seekable file on past its data chunk, so
// a whole file of no audio shows the same short read at its end as a file
// cut inside that header.
bool HoldsDataChunkHeader(FileBytes& io_bytes)
{
    const bool bigEndian = io_bytes.At(0, 4) == "RIFX";
    for (int64_t at = 12;;) {
        const std::string chunk = io_bytes.At(at, 8);
        if (chunk.size() < 8)
            return false;
        if (chunk.compare(0, 4, "data") == 0)
            return true;
        const int64_t size = Word32(chunk, 4, bigEndian);
        at += 8 + size + (size & 1);
    }
}

// Whether an Ogg file ends with the last page of its stream: a page that
// runs to the file's end and carries the end-of-stream flag. A file cut at
// a page's end reads as a shorter one, and one cut inside a page as one of
// unknown length.
bool EndsWithLastPage(FileBytes& io_bytes, int64_t i_length)
{
    // A page is at most a 27-byte header, 255 lacing values and 255 * 255
    // bytes of data.
    constexpr int64_t c_longestPage = 27 + 255 + 255 * 255;
    const int64_t from = std::max<int64_t>(i_length - c_longestPage, 0);
    const std::string tail = io_bytes.At(from, size_t(i_length - from));
    for (size_t at = tail.rfind("OggS"); at != std::string::npos && tail.size() >= 27;
         at = at == 0 ? std::string::npos : tail.rfind("OggS", at - 1)) {
        if (at + 27 > tail.size())
            continue;
        const size_t segments = uint8_t(tail[at + 26]);
        if (at + 27 + segments > tail.size())
            continue;
        size_t end = at + 27 + segments;
        for (size_t k = 0; k < segments; ++k)
            end += uint8_t(tail[at + 27 + k]);
        if (end == tail.size())
            return (uint8_t(tail[at + 5]) & 0x04) != 0;
    }
    return false;
}

// Whether the header of a file that libsndfile opened ends before its
// audio does.
bool HeaderIsCut(const SF_INFO& i_info, const std::string& i_log, int64_t i_length, FileBytes& io_bytes)
{
    // A data size that should be negative: the header runs past the file.
    static const std::regex c_negativeData(R"(\(should be -\d+\))");
    if (std::regex_search(i_log, c_negativeData))
        return true;
    const bool shortRead = i_log.find("psf_fread returned short count") != std::string::npos;
    switch (i_info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_IRCAM:
        // A header of 1024 bytes, whatever it holds.
        return i_length < 1024;
    case SF_FORMAT_PVF: {
        // A text header whose lines each end with a newline.
        const int64_t offset = Number(i_log, R"(Data Offset\s*:\s*(\d+))");
        return offset < 1 || io_bytes.At(offset - 1, 1) != "\n";
    }
    case SF_FORMAT_XI:
        // libsndfile reads the fields it misses as zeros.
        return shortRead;
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
        return i_info.frames == 0 && shortRead && !HoldsDataChunkHeader(io_bytes);
    default:
        return i_info.frames == 0 && shortRead;
    }
}

// Formats whose header gives no length: their audio runs to the end of the
// file, from a fixed offset or the one the header names. A cut there is told
// only when it falls inside a frame.
int64_t OpenEndedDataOffset(const SF_INFO& i_info, const std::string& i_log)
{
    switch (i_info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_PAF:
        return 2048;
    case SF_FORMAT_IRCAM:
        return 1024;
    case SF_FORMAT_PVF:
        return Number(i_log, R"(Data Offset\s*:\s*(\d+))");
    case SF_FORMAT_XI:
        // libsndfile's own writer leaves the sample's size 0.
        if (Number(i_log, R"((?:^|\n)\s*size\s*:\s*(\d+))") == 0)
            return Number(i_log, R"(Data Offset\s*:\s*(\d+))");
        return -1;
    case SF_FORMAT_SD2:
        // The audio is the whole data fork; the rest is in the resource fork.
        return 0;
    case SF_FORMAT_AU:
        // An AU stream written without knowing its length says so with all
        // ones, which libsndfile notes as -1.
        if (std::regex_search(i_log, std::regex(R"(Data Size\s*:\s*-1\s*\n)")))
            return Number(i_log, R"(Data Offset\s*:\s*(\d+))");
        return -1;
    default:
        return -1;
    }
}

// The data bytes the header of a format with its own words for them
// declares; -1 when it does not say.
int64_t DeclaredBytes(const SF_INFO& i_info, const std::string& i_log)
{
    switch (i_info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_W64: {
        // The chunk's size counts its 24-byte header.
        const int64_t chunk = Number(i_log, R"((?:^|\n)\s*data\s*:\s*(\d+))");
        return chunk >= 24 ? chunk - 24 : -1;
    }
    case SF_FORMAT_CAF: {
        // The chunk's size counts its 4-byte edit count; -1 is a length the
        // writer did not know.
        const int64_t chunk = Number(i_log, R"((?:^|\n)\s*data\s*:\s*(\d+))");
        return chunk >= 4 ? chunk - 4 : -1;
    }
    case SF_FORMAT_VOC: {
        // A sound block of the extended kind counts its 12 bytes of settings.
        const int64_t block = Number(i_log, R"(Extended II\s*:\s*(\d+))");
        return block >= 12 ? block - 12 : -1;
    }
    case SF_FORMAT_WVE:
        return Number(i_log, R"(Data length (\d+) should be)");
    case SF_FORMAT_XI: {
        // libsndfile's own writer leaves the sample's size 0.
        const int64_t size = Number(i_log, R"((?:^|\n)\s*size\s*:\s*(\d+))");
        return size > 0 ? size : -1;
    }
    default:
        return -1;
    }
}

// The frames the header of a format that counts frames declares; -1 when it
// does not say.
int64_t DeclaredFrameCount(const SF_INFO& i_info, const std::string& i_log, FileBytes& io_bytes)
{
    switch (i_info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_RF64:
    case SF_FORMAT_AVR:
    case SF_FORMAT_MPC2K:
    case SF_FORMAT_SDS:
        return Number(i_log, R"((?:^|\n)\s*Frames\s*:\s*(\d+))");
    case SF_FORMAT_MAT4:
    case SF_FORMAT_MAT5:
        // The last matrix is the audio, a column per frame.
        return Number(i_log, R"(Cols\s*:\s*(\d+))", true);
    case SF_FORMAT_NIST:
        // libsndfile does not note the count: the text header holds it.
        return Number(io_bytes.At(0, 1024), R"((?:^|\n)sample_count -i (\d+))");
    default:
        return -1;
    }
}

} // namespace

SAudioExtent AudioExtent(SNDFILE* i_file, const SF_INFO& i_info, const std::string& i_name,
                         const std::string& i_path, int i_fd)
{
    SAudioExtent extent;
    const std::string log = LogOf(i_file);
    const int64_t length = Number(log, R"((?:^|\n)Length\s*:\s*(\d+))");
    // A stream: libsndfile cannot measure it. (Some encodings do not seek,
    // in a file of known length.)
    if (!i_info.seekable && length < 0) {
        extent.declared = StreamFrames(i_info);
        return extent;
    }
    if (i_info.frames < 0)
        return extent;
    FileBytes content(i_path, i_fd);
    const int64_t bytesPerFrame = BytesPerFrame(i_info);

    if (HeaderIsCut(i_info, log, length, content))
        Refuse(i_name, "ends inside its header: it is cut short or damaged");

    // A WAV data chunk followed by more bytes than it holds, in which
    // libsndfile finds no chunk: the chunk's size is damaged, not the audio
    // absent.
    const int major = i_info.format & SF_FORMAT_TYPEMASK;
    static const std::regex c_dataSize(R"((?:^|\n)\s*data\s*:\s*(\d+)\s*\n)");
    std::smatch match;
    const auto lost = [&log](size_t i_from) {
        return log.find("*** ", i_from) != std::string::npos ||
               log.find("Unknown chunk marker", i_from) != std::string::npos;
    };
    if ((major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && std::regex_search(log, match, c_dataSize) &&
        match[1].length() < 18 && length >= 0 &&
        2 * std::stoll(match[1].str()) < length && lost(size_t(match.position(0) + match.length(0)))) {
        const std::string size = match[1].str();
        if (size == "0")
            Refuse(i_name, "declares an empty data chunk with more bytes after it: its header is damaged");
        Refuse(i_name, "declares a data chunk of " + size + (size == "1" ? " byte" : " bytes") +
                           " with more bytes after it, which are no chunk: its header is damaged");
    }

    if (const int64_t offset = OpenEndedDataOffset(i_info, log); offset >= 0 && length >= 0 && bytesPerFrame > 0) {
        const int64_t rest = length - offset - i_info.frames * bytesPerFrame;
        if (rest > 0 && rest < bytesPerFrame)
            Refuse(i_name, "ends inside frame " + std::to_string(i_info.frames + 1) +
                               ": it is cut short or damaged");
    }

    int64_t declared = -1;
    static const std::regex c_commLine(
        R"(Frame count read from 'COMM' chunk \((\d+)\) not equal to frame count\s*\n\s*\*\*\* calculated from length of 'SSND' chunk \((\d+)\))");
    static const std::regex c_dataLine(
        R"((?:^|\n)\s*(?:data|SSND|Data Size|BODY)\s*:\s*(\d+)\s*\(should be (\d+)\))");
    if (std::regex_search(log, match, c_commLine) && std::stoll(match[1].str()) > std::stoll(match[2].str())) {
        // An AIFF's COMM chunk counts frames, its SSND chunk holds them.
        declared = std::stoll(match[1].str());
    } else if (std::regex_search(log, match, c_dataLine)) {
        // libsndfile reads what there is and notes the declared size
        // ("data : 4000000000 (should be 2000)"); a CAF data chunk's size
        // counts its 4-byte edit count. 0 and all ones are the placeholders
        // of a file written to a pipe.
        const double counted = major == SF_FORMAT_CAF ? 4.0 : 0.0;
        const double bytes = std::stod(match[1].str()) - counted;
        const double present = std::stod(match[2].str()) - counted;
        if (bytes > present && bytes < c_allOnes32) {
            if (bytesPerFrame > 0)
                declared = int64_t(bytes) / bytesPerFrame;
            else if (present > 0.0 && i_info.frames > 0)
                declared = int64_t(double(i_info.frames) * bytes / present);
        }
    } else if (const int64_t frames = DeclaredFrameCount(i_info, log, content); frames >= 0) {
        declared = frames;
    } else if (const int64_t bytes = DeclaredBytes(i_info, log); bytes >= 0 && bytesPerFrame > 0) {
        declared = bytes / bytesPerFrame;
    }
    // libsndfile's count for a length it could not find.
    const bool unknown = i_info.frames == SF_COUNT_MAX;
    extent.declared = unknown ? declared : std::max(i_info.frames, declared);
    if (major == SF_FORMAT_OGG && (unknown || length < 0 || !EndsWithLastPage(content, length)))
        extent.endsBefore = "the end of its Ogg stream";

    // A dump cut short still reads as all its frames, the missing blocks
    // made up: only its whole blocks are audio (a 21-byte header, then
    // blocks of 127 bytes).
    if (major == SF_FORMAT_SDS && length >= 21) {
        const int64_t perBlock = Number(log, R"(Samples/Block\s*:\s*(\d+))");
        if (perBlock > 0) {
            const int64_t held = (length - 21) / 127 * perBlock;
            if (held < i_info.frames)
                extent.held = held;
        }
    }
    return extent;
}

} // namespace hosttool
