/*
 * Carries an instance's state between the bundle's chunk entries and a session file. Saving lists
 * the instance's chunks, fetches each one's bytes and flattens them into little-endian words and
 * raw bytes; loading reads the file under a size limit, checks it and rebuilds the same
 * structures, which can then be restored chunk by chunk. Functions that answer an int32_t pass the
 * bundle's status through, while the whole-state and session functions throw on failure. Chunk
 * names come from the listing alone and are not stored in the file, so chunks read back have empty
 * names.
 */
#include "HostSim/StateChunks.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "HostABI/ChunkEntries.h"
#include "HostABI/FourCC.h"
#include "HostSim/AudioRender.h"
#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/LoadedBundle.h"
#include "HostSim/SafeFile.h"

namespace hostsim {

namespace {

constexpr int32_t c_nothingToSave = -7083;
// Words go out low byte first, so 0x4E53565A is written as 5A 56 53 4E, which reads "ZVSN".
constexpr uint32_t c_sessionMagic = 0x4E53565Au;  // "ZVSN" as bytes
constexpr uint32_t c_sessionVersion = 1;
// Far beyond any state a session holds; a bigger count means a damaged file.
constexpr uint32_t c_maxCount = 1u << 16;
// A state holds a type's settings: a few dozen bytes a control, under a
// kilobyte for the biggest type here (the drum tool's; its samples and
// what it learnt are not in it). A session of every type a hundred times
// over stays far below this, and reading a file this big still costs
// little; a bigger one is no session, however it goes on (/dev/zero).
constexpr size_t c_maxSessionBytes = size_t(1) << 20;

// Shifts rather than copies the word, so the file is the same whatever the machine's byte order: 1
// becomes 01 00 00 00.
void PutWord(std::vector<uint8_t>& io_bytes, uint32_t i_word)
{
    for (int i = 0; i < 4; ++i)
        io_bytes.push_back(uint8_t(i_word >> (8 * i)));
}

// Cursor over bytes it does not own: the vector and the path must outlive it. Each read calls Need
// before it moves m_at, so m_at never passes the end.
class Reader {
public:
    Reader(const std::vector<uint8_t>& i_bytes, const std::string& i_path) : m_bytes(i_bytes), m_path(i_path) {}
    uint32_t Word()
    {
        Need(4);
        uint32_t word = 0;
        // The cast comes before the shift: a byte of 0x80 or more moved up 24 bits would not fit a
        // signed int.
        for (int i = 0; i < 4; ++i)
            word |= uint32_t(m_bytes[m_at + size_t(i)]) << (8 * i);
        m_at += 4;
        return word;
    }
    std::vector<uint8_t> Bytes(uint32_t i_length)
    {
        // Checked before the vector is made, so a damaged length near 4 GiB fails here instead of
        // asking for that much memory.
        Need(i_length);
        std::vector<uint8_t> bytes(m_bytes.begin() + long(m_at), m_bytes.begin() + long(m_at + i_length));
        m_at += i_length;
        return bytes;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }
    [[noreturn]] void Fail(const std::string& i_why) const
    {
        throw HostError("session file '" + m_path + "' is damaged: " + i_why);
    }

private:
    void Need(size_t i_count) const
    {
        // Subtracting cannot wrap because m_at is at most the size, whereas adding i_count to m_at
        // might where size_t is narrow. With 10 bytes and m_at at 8, a word needs 4, finds 2 and
        // fails.
        if (m_bytes.size() - m_at < i_count)
            Fail("it ends early");
    }
    const std::vector<uint8_t>& m_bytes;
    const std::string& m_path;
    size_t m_at = 0;
};

// The file's bytes, read through the system's calls so that a folder or a
// failed read is said with the system's reason. A device or a pipe may not
// end (/dev/zero): no more than c_maxSessionBytes and one byte is read, and
// a file beyond that is refused before it is read whole. Its first bytes
// are read first, so a file of another kind is refused at once.
std::vector<uint8_t> ReadBounded(const std::string& i_path)
{
    // Closes the file on every way out, the throws included.
    struct Closer {
        void operator()(FILE* i_file) const { std::fclose(i_file); }
    };
    const std::unique_ptr<FILE, Closer> file(std::fopen(i_path.c_str(), "rb"));
    if (!file)
        throw HostError("cannot open '" + i_path + "': " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    // The first pass asks for just the magic's four bytes.
    size_t want = 4;
    while (bytes.size() <= c_maxSessionBytes) {
        const size_t at = bytes.size();
        bytes.resize(at + want);
        const size_t got = std::fread(bytes.data() + at, 1, want, file.get());
        // Cuts the buffer back to what arrived, so its size is the true count read so far.
        bytes.resize(at + got);
        // A short count means either the end of the file or an error; ferror tells them apart.
        if (got < want) {
            if (std::ferror(file.get()))
                throw HostError("cannot read '" + i_path + "': " + std::strerror(errno));
            return bytes;
        }
        // A wrong magic is no error here: the four bytes go back and ReadSession, which tests them
        // again, refuses the file.
        if (at == 0 && Reader(bytes, i_path).Word() != c_sessionMagic)
            return bytes;
        // Blocks of 64 KiB, the last one cut so that the total stops one byte past the limit.
        // After 4 + 15 * 65536 = 983044 bytes it asks for 65533: a file of exactly 1048576 bytes
        // comes up one short and is returned, a longer one fills the block and is refused.
        want = std::min<size_t>(c_maxSessionBytes + 1 - bytes.size(), size_t(1) << 16);
        if (want == 0)
            break;
    }
    throw HostError("'" + i_path + "' is not a session file: it holds more than " +
                    std::to_string(c_maxSessionBytes >> 20) + " MiB, far beyond any saved state");
}

} // namespace

std::vector<ChunkInfo> ListChunks(Instance& io_instance)
{
    const LoadedBundle& bundle = io_instance.Bundle();
    int32_t count = 0;
    Check(bundle.Require<ZvCountChunksFn>(ZV_ENTRY_COUNT_CHUNKS)(io_instance.Handle(), &count), "counting chunks");
    std::vector<ChunkInfo> chunks;
    for (int32_t i = 0; i < count; ++i) {
        ChunkInfo info;
        char name[64] = {};
        Check(bundle.Require<ZvGetChunkInfoFn>(ZV_ENTRY_GET_CHUNK_INFO)(io_instance.Handle(), i, &info.id, name,
                                                                        int32_t(sizeof name)),
              "chunk info");
        info.name = name;
        chunks.push_back(info);
    }
    return chunks;
}

// Asks for the size first, then fetches into a buffer of that size. On failure o_chunk is left
// untouched; on success its name is still the caller's to fill.
int32_t SaveChunk(Instance& io_instance, uint32_t i_id, StateChunk* o_chunk)
{
    const LoadedBundle& bundle = io_instance.Bundle();
    uint32_t size = 0;
    if (const int32_t status = bundle.Require<ZvGetChunkSizeFn>(ZV_ENTRY_GET_CHUNK_SIZE)(io_instance.Handle(), i_id,
                                                                                          &size))
        return status;
    std::vector<uint8_t> bytes(size, 0);
    uint32_t written = 0;
    if (const int32_t status = bundle.Require<ZvGetChunkFn>(ZV_ENTRY_GET_CHUNK)(io_instance.Handle(), i_id,
                                                                                bytes.data(), size, &written))
        return status;
    // Drops the zero tail when fewer bytes were written than the size announced.
    bytes.resize(written);
    if (o_chunk) {
        o_chunk->id = i_id;
        o_chunk->bytes = std::move(bytes);
    }
    return 0;
}

std::vector<StateChunk> SaveState(Instance& io_instance)
{
    std::vector<StateChunk> chunks;
    for (const ChunkInfo& info : ListChunks(io_instance)) {
        StateChunk chunk;
        const int32_t status = SaveChunk(io_instance, info.id, &chunk);
        // Tested before Check, which would otherwise treat an empty chunk as a failed save.
        if (status == c_nothingToSave)
            continue;
        Check(status, "saving chunk '" + zovud::FourCCToPrintable(info.id) + "'");
        chunk.name = info.name;
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

int32_t RestoreChunk(Instance& io_instance, const StateChunk& i_chunk)
{
    return io_instance.Bundle().Require<ZvSetChunkFn>(ZV_ENTRY_SET_CHUNK)(
        io_instance.Handle(), i_chunk.id, i_chunk.bytes.data(), uint32_t(i_chunk.bytes.size()));
}

// Turns a bare status into a report. A refusal is explained by the bundle's last error, fetched
// before anything else is asked of it; a success goes on to the notes.
RestoreReport RestoreChunkReporting(Instance& io_instance, const StateChunk& i_chunk)
{
    RestoreReport report;
    report.status = RestoreChunk(io_instance, i_chunk);
    if (report.status != 0) {
        report.reason = LastBundleError(io_instance.Bundle());
        return report;
    }
    // Looked up with Find, as the entry is optional: without it, or when it fails, the restore
    // still counts as taken and clamped stays empty.
    const auto notes = io_instance.Bundle().Find<ZvGetRestoreNotesFn>(ZV_ENTRY_GET_RESTORE_NOTES);
    char text[4096] = {};
    if (!notes || notes(io_instance.Handle(), text, int32_t(sizeof text)) != 0)
        return report;
    std::string line;
    // Each newline closes one entry, so "a\nb\n" gives "a" and "b".
    for (const char* at = text; *at; ++at) {
        if (*at != '\n') {
            line += *at;
            continue;
        }
        report.clamped.push_back(line);
        line.clear();
    }
    return report;
}

std::string DescribeRefusal(const StateChunk& i_chunk, const RestoreReport& i_report)
{
    std::string line = "restoring chunk '" + zovud::FourCCToPrintable(i_chunk.id) + "': " +
                       DescribeHostCode(i_report.status);
    if (!i_report.reason.empty())
        line += ": " + i_report.reason;
    return line;
}

void RestoreState(Instance& io_instance, const std::vector<StateChunk>& i_chunks,
                  std::vector<std::string>* o_clamped)
{
    // A refusal ends the loop: the chunks before it are already applied, and those after it are
    // not tried. Clamped lines are appended, so what o_clamped held before stays.
    for (const StateChunk& chunk : i_chunks) {
        const RestoreReport report = RestoreChunkReporting(io_instance, chunk);
        if (report.status != 0)
            throw HostError(DescribeRefusal(chunk, report), report.status);
        if (o_clamped)
            o_clamped->insert(o_clamped->end(), report.clamped.begin(), report.clamped.end());
    }
}

// Only the bytes are passed, not the chunk's ID. o_matches is written on success alone, so look at
// the status first.
int32_t CompareChunk(Instance& io_instance, const StateChunk& i_chunk, bool* o_matches)
{
    int32_t matches = 0;
    const int32_t status = io_instance.Bundle().Require<ZvCompareChunkFn>(ZV_ENTRY_COMPARE_CHUNK)(
        io_instance.Handle(), i_chunk.bytes.data(), uint32_t(i_chunk.bytes.size()), &matches);
    if (status == 0 && o_matches)
        *o_matches = matches != 0;
    return status;
}

void WriteSession(const std::string& i_path, const std::vector<SessionInstance>& i_instances)
{
    SafeFile file(i_path);
    WriteSession(file, i_instances);
    // Reached only when the write did not throw.
    file.Commit();
}

// Builds the whole file in memory and hands it over in one Write. One instance with one chunk of
// 10 bytes takes 12 + 8 + 8 + 10 = 38 bytes. Any change of layout must be matched in ReadSession.
void WriteSession(SafeFile& io_file, const std::vector<SessionInstance>& i_instances)
{
    std::vector<uint8_t> bytes;
    PutWord(bytes, c_sessionMagic);
    PutWord(bytes, c_sessionVersion);
    PutWord(bytes, uint32_t(i_instances.size()));
    for (const SessionInstance& instance : i_instances) {
        PutWord(bytes, instance.typeID);
        PutWord(bytes, uint32_t(instance.chunks.size()));
        for (const StateChunk& chunk : instance.chunks) {
            PutWord(bytes, chunk.id);
            PutWord(bytes, uint32_t(chunk.bytes.size()));
            bytes.insert(bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
        }
    }
    io_file.Write(bytes.data(), bytes.size());
}

std::vector<SessionInstance> ReadSession(const std::string& i_path)
{
    const std::vector<uint8_t> bytes = ReadBounded(i_path);
    Reader reader(bytes, i_path);
    // The size is tested first, since Word on a file of three bytes would call it damaged rather
    // than not a session file.
    if (bytes.size() < 4 || reader.Word() != c_sessionMagic)
        throw HostError("'" + i_path + "' is not a session file");
    if (reader.Word() != c_sessionVersion)
        reader.Fail("unknown version");
    const uint32_t count = reader.Word();
    // Bounds the loop before it starts; a false count below the limit still fails in Need once the
    // bytes run out.
    if (count > c_maxCount)
        reader.Fail("too many instances");
    std::vector<SessionInstance> instances;
    for (uint32_t i = 0; i < count; ++i) {
        SessionInstance instance;
        instance.typeID = reader.Word();
        const uint32_t chunks = reader.Word();
        if (chunks > c_maxCount)
            reader.Fail("too many chunks");
        for (uint32_t c = 0; c < chunks; ++c) {
            StateChunk chunk;
            chunk.id = reader.Word();
            // The inner Word takes the length and moves the cursor, so Bytes starts at the chunk's
            // first byte.
            chunk.bytes = reader.Bytes(reader.Word());
            instance.chunks.push_back(std::move(chunk));
        }
        instances.push_back(std::move(instance));
    }
    // Leftover bytes mean the counts and the content disagree, so the file is refused.
    if (!reader.AtEnd())
        reader.Fail("bytes after the last instance");
    return instances;
}

} // namespace hostsim
