/*
 * Collects notes as events in absolute ticks and writes them as a one-track MIDI file. The writing
 * constructor opens a temporary file, the note-on calls fill m_events, BuildTrack turns the events
 * and the inherited tempo entries into delta-timed bytes, and WriteFile stores them and renames
 * the file into place. The tempo map has to be complete before AddNoteOnAtSample is called, since
 * the sample is turned into ticks at that moment. Abandon removes the temporary file when an
 * export does not get as far as the rename.
 */
#include "PQM/Source/Midi/CMidiFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The largest delta a variable-length quantity of the standard four bytes
// holds. Longer gaps are bridged by empty text events.
constexpr uint32_t c_maxDelta = 0x0FFFFFFF;

// One message with its absolute tick, before delta times exist. Six bytes hold the longest one, a
// tempo change: FF 51 03 and three bytes of tempo.
struct STrackRecord {
    uint32_t m_tick;
    uint32_t m_size;
    uint8_t m_data[6];
};

// Splits the value into groups of seven bits, lowest first, and writes them highest first with the
// top bit set on each but the last. 200 gives the groups 0x48 and 0x01, so the bytes are 81 48.
// Five groups are enough for 32 bits.
void PutVarLen(std::vector<uint8_t>& io_out, uint32_t i_value)
{
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(i_value & 0x7F);
        i_value >>= 7;
    } while (i_value != 0);
    while (n > 1)
        io_out.push_back(uint8_t(groups[--n] | 0x80));
    io_out.push_back(groups[0]);
}

void Put32(std::vector<uint8_t>& io_out, uint32_t i_value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        io_out.push_back(uint8_t(i_value >> shift));
}

void Put16(std::vector<uint8_t>& io_out, uint16_t i_value)
{
    io_out.push_back(uint8_t(i_value >> 8));
    io_out.push_back(uint8_t(i_value));
}

STrackRecord TempoRecord(uint32_t i_tick, uint32_t i_microsecondsPerQuarter)
{
    // The tempo field has three bytes, so larger values are capped; 500000 is stored as 07 A1 20.
    const uint32_t us = std::min<uint32_t>(i_microsecondsPerQuarter, 0xFFFFFF);
    return STrackRecord{i_tick, 6, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)}};
}

}  // namespace

CMidiFile::CMidiFile() : CMidiTempoMap(0), CXFile(), m_division(c_division), m_startTick(c_midiMaxPosition) {}

CMidiFile::CMidiFile(uint32_t i_sampleRate, const std::string& i_path, uint32_t i_mode)
    : CMidiTempoMap(i_sampleRate), CXFile(), m_division(c_division), m_startTick(c_midiMaxPosition),
      m_destination(i_path)
{
    if (!(i_mode & e_write)) {
        m_error = "The MIDI file \"" + i_path + "\" was not opened for writing.";
        return;
    }
    if (i_path.empty()) {
        m_error = "No path was given for the MIDI file.";
        return;
    }
    // A temporary file in the destination's own folder, so the final rename
    // stays on one file system and replaces the old file in one step.
    std::vector<char> name(i_path.begin(), i_path.end());
    const char suffix[] = ".XXXXXX";
    // sizeof counts the closing zero too, so the vector ends as the C string that mkstemp needs
    // and edits in place.
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        Fail("could not be created", errno);
        return;
    }
    m_tempPath = name.data();
    // mkstemp makes the file private; give it the mode a new file would get
    // (or keep that of the file it replaces).
    struct stat existing;
    const mode_t mode = ::stat(i_path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    (void)::fchmod(fd, mode);
    FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
        // Saved first, because close and unlink can overwrite errno.
        const int error = errno;
        ::close(fd);
        Abandon();
        Fail("could not be created", error);
        return;
    }
    m_handle = stream;
    m_path = m_tempPath;
}

CMidiFile::~CMidiFile() { Abandon(); }

void CMidiFile::Close() { Abandon(); }

// May run more than once. After a successful WriteFile the handle and the temporary path are both
// empty, so the destructor's call removes nothing.
void CMidiFile::Abandon()
{
    if (m_handle) {
        std::fclose(m_handle);
        m_handle = nullptr;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
    m_path.clear();
}

bool CMidiFile::Fail(const std::string& i_what, int i_errno)
{
    m_error = "The MIDI file \"" + m_destination + "\" " + i_what;
    if (i_errno != 0)
        m_error += std::string(": ") + std::strerror(i_errno);
    m_error += ".";
    return false;
}

void CMidiFile::AddNoteOnAtSample(uint8_t i_note, uint8_t i_velocity, uint32_t i_sample, int32_t i_divisor)
{
    // Ticks past the 32-bit range stay at its end rather than wrapping to the
    // start of the track.
    const int64_t ticks = SampleToTicks(i_sample, m_division);
    const uint32_t tick = ticks > int64_t(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                                                 : uint32_t(std::max<int64_t>(ticks, 0));
    AddNoteOn(i_note, i_velocity, tick, i_divisor);
}

void CMidiFile::AddNoteOn(uint8_t i_note, uint8_t i_velocity, uint32_t i_tick, int32_t i_divisor)
{
    const int32_t divisor = std::max<int32_t>(i_divisor, 1);
    SMidiFileEvent e{};
    e.m_tick = i_tick;
    // With divisor 8 this is 32767 * 4 / 8 = 16383, the half tick dropped.
    e.m_length = int32_t(int64_t(m_division) * 4 / divisor);
    e.m_size = 3;
    e.m_data[0] = 0x90;
    e.m_data[1] = i_note;
    e.m_data[2] = i_velocity;
    m_events.push_back(e);
}

std::vector<uint8_t> CMidiFile::BuildTrack() const
{
    // A note-on with velocity 0 is a note end in MIDI, so it does not count as sounding.
    auto isSounding = [](const SMidiFileEvent& e) { return (e.m_data[0] & 0xF0) == 0x90 && e.m_data[2] != 0; };

    std::vector<SMidiFileEvent> events = m_events;
    std::vector<STrackRecord> records;
    std::vector<STrackRecord> noteOffs;

    // Tempo: only a map that departs from the reader's default of 120 bpm
    // needs its changes in the file, so that the ticks play at the times they
    // were computed from.
    const uint32_t q = GetMicrosecondsPerQuarter();
    if (!m_entries.empty() || q != 500000) {
        records.push_back(TempoRecord(0, q));
        uint64_t tick = 0;
        for (const SMidiTempoEntry& entry : m_entries) {
            // Summed in 64 bits and capped below. An entry with tempo 0 writes no record but its
            // length still counts, as in SampleToTicks.
            tick += entry.m_lengthTicks;
            if (entry.m_microsecondsPerQuarter != 0)
                records.push_back(TempoRecord(uint32_t(std::min<uint64_t>(tick, UINT32_MAX)), entry.m_microsecondsPerQuarter));
        }
    }

    // Note ends: a note stops one tick before the next sounding note of the
    // same key on the same channel, and never before it started.
    for (size_t i = 0; i < events.size(); ++i) {
        SMidiFileEvent& e = events[i];
        if (!isSounding(e) || e.m_length < 1)
            continue;
        int64_t length = e.m_length;
        for (size_t k = i + 1; k < events.size(); ++k) {
            const SMidiFileEvent& later = events[k];
            if (!isSounding(later) || (later.m_data[0] & 0x0F) != (e.m_data[0] & 0x0F) || later.m_data[1] != e.m_data[1])
                continue;
            // For a note at tick 1000 with length 16383 and the same key again at 5000, d is 4000,
            // the length becomes 3999 and the end falls on 4999.
            const int64_t d = int64_t(later.m_tick) - int64_t(e.m_tick);
            if (d >= 0 && d < length)
                length = std::max<int64_t>(d - 1, 0);
            break;
        }
        const uint64_t end = std::min<uint64_t>(uint64_t(e.m_tick) + uint64_t(length), UINT32_MAX);
        noteOffs.push_back(STrackRecord{uint32_t(end), 3, {e.m_data[0], e.m_data[1], 0, 0, 0, 0}});
        e.m_length = 0;
    }
    for (const SMidiFileEvent& e : events) {
        STrackRecord r{e.m_tick, std::min<uint32_t>(e.m_size, 4), {0, 0, 0, 0, 0, 0}};
        std::memcpy(r.m_data, e.m_data, 4);
        records.push_back(r);
    }
    records.insert(records.end(), noteOffs.begin(), noteOffs.end());
    // Stable: at one tick tempo comes first, and a note's end after its
    // start.
    std::stable_sort(records.begin(), records.end(),
        [](const STrackRecord& a, const STrackRecord& b) { return a.m_tick < b.m_tick; });
    // Tempo changes after the last note affect nothing that sounds and would only lengthen the
    // track.
    while (!records.empty() && records.back().m_data[0] == 0xFF)
        records.pop_back();
    const uint32_t lastTick = records.empty() ? 0 : records.back().m_tick;
    records.push_back(STrackRecord{lastTick, 3, {0xFF, 0x2F, 0x00, 0, 0, 0}});

    std::vector<uint8_t> out;
    int64_t previous = m_startTick == c_midiMaxPosition ? 0 : m_startTick;
    for (const STrackRecord& r : records) {
        int64_t delta = std::max<int64_t>(int64_t(r.m_tick) - previous, 0);
        // A gap of 0x10000000 becomes one empty text event after 0x0FFFFFFF ticks, and the message
        // itself follows 1 tick later.
        while (delta > int64_t(c_maxDelta)) {
            PutVarLen(out, c_maxDelta);
            out.insert(out.end(), {0xFF, 0x01, 0x00});
            delta -= c_maxDelta;
        }
        PutVarLen(out, uint32_t(delta));
        out.insert(out.end(), r.m_data, r.m_data + r.m_size);
        previous = r.m_tick;
    }
    return out;
}

bool CMidiFile::WriteFile()
{
    if (!m_handle) {
        if (m_error.empty())
            Fail("is not open for writing", 0);
        return false;
    }
    const std::vector<uint8_t> track = BuildTrack();
    std::vector<uint8_t> bytes;
    bytes.reserve(22 + track.size());
    bytes.insert(bytes.end(), {'M', 'T', 'h', 'd'});
    Put32(bytes, 6);
    Put16(bytes, 0);   // format 0
    Put16(bytes, 1);   // one track
    // The top bit of this field would select SMPTE time, so 32767 is the largest number of ticks
    // per quarter it can hold.
    Put16(bytes, uint16_t(m_division));
    bytes.insert(bytes.end(), {'M', 'T', 'r', 'k'});
    Put32(bytes, uint32_t(track.size()));
    bytes.insert(bytes.end(), track.begin(), track.end());

    // Cleared so that a short write that sets no errno does not report an older error's text; Fail
    // adds none for 0.
    errno = 0;
    if (Write(bytes.data(), int64_t(bytes.size())) != int64_t(bytes.size()) || std::fflush(m_handle) != 0) {
        const int error = errno;
        Abandon();
        return Fail("could not be written", error);
    }
    // Syncing before the rename keeps the final name from pointing at data that is not on disk
    // yet. EINVAL and EROFS mean that the file cannot be synced and are no failure here.
    if (::fsync(::fileno(m_handle)) != 0 && errno != EINVAL && errno != EROFS) {
        const int error = errno;
        Abandon();
        return Fail("could not be written", error);
    }
    FILE* stream = m_handle;
    // Cleared before the close: fclose ends the stream even when it fails, and Abandon would
    // otherwise close it twice.
    m_handle = nullptr;
    if (std::fclose(stream) != 0) {
        const int error = errno;
        Abandon();
        return Fail("could not be written", error);
    }
    if (std::rename(m_tempPath.c_str(), m_destination.c_str()) != 0) {
        const int error = errno;
        Abandon();
        return Fail("could not be put in place", error);
    }
    // The temporary name no longer exists; clearing it stops the destructor from unlinking a file
    // that later takes that name.
    m_tempPath.clear();
    m_path.clear();
    m_error.clear();
    return true;
}
