/*
 * Turns loaded samples into a samples chunk and parses such a chunk back into a map from path to
 * record. MakeSamplesChunkEntries does the checking for the build, write and map functions;
 * BodySize and WriteBody rely on its entries and must agree on the layout byte for byte. Parsing
 * first lets the header check bound the size, then walks the body entry by entry. Containers are
 * filled as locals and moved to the caller's object at the end, so a refusal leaves that object
 * alone.
 */
#include "PQM/Source/Chunks/KbxSamplesChunk.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "PQM/Source/Packages/HpxPackageNames.h"
#include "PQM/Source/Chunks/KbxChunkHeader.h"

namespace {

CKbxError PathProblem(const std::string& i_path)
{
    if (i_path.empty())
        return CKbxError::Failure("A loaded sample has no file path.");
    // The chunk marks a path's end with a NUL, so one inside the path would cut it short on
    // reading. c_str() makes the message show the part before it.
    if (i_path.find('\0') != std::string::npos)
        return CKbxError::Failure("The sample path \"" + std::string(i_path.c_str()) + "\" holds a NUL byte.");
    if (i_path.size() > c_kbxMaxSamplePathLength)
        return CKbxError::Failure("The sample path \"" + i_path.substr(0, 60) + "...\" is " +
                                  std::to_string(i_path.size()) + " bytes long; at most " +
                                  std::to_string(c_kbxMaxSamplePathLength) + " can be saved.");
    return CKbxError();
}

CKbxError SetProblem(uint32_t i_set)
{
    if (i_set < SKbxSampleRecord::c_setCount)
        return CKbxError();
    return CKbxError::Failure("Sample set " + std::to_string(i_set) + " does not exist (sets 0 to 5).");
}

size_t BodySize(const std::vector<SKbxSamplesChunkEntry>& i_entries)
{
    size_t size = 0;
    // A 20-byte path takes 20 + 1 + 84 = 105 bytes.
    for (const SKbxSamplesChunkEntry& entry : i_entries)
        size += entry.path.size() + 1 + SKbxSampleRecord::c_size;
    return size;
}

void WriteBody(const std::vector<SKbxSamplesChunkEntry>& i_entries, uint8_t* o_body)
{
    // o_body needs room for BodySize of the same entries; nothing here checks that.
    for (const SKbxSamplesChunkEntry& entry : i_entries) {
        std::memcpy(o_body, entry.path.c_str(), entry.path.size() + 1);
        o_body += entry.path.size() + 1;
        WriteSampleRecord(entry.record, o_body);  // checked when the entry was made
        o_body += SKbxSampleRecord::c_size;
    }
}

} // namespace

CKbxError MakeSamplesChunkEntries(const std::vector<SKbxLoadedSample>& i_samples,
                                  std::vector<SKbxSamplesChunkEntry>& o_entries)
{
    std::vector<SKbxSamplesChunkEntry> entries;
    size_t bodySize = 0;
    for (const SKbxLoadedSample& sample : i_samples) {
        if (CKbxError error = SetProblem(sample.set); !error.IsSuccess())
            return error;
        // A mono sample gives one entry, a stereo sample two, left then right, with the same set,
        // layer and offset. An empty left path is refused even when there is a right path.
        const bool stereo = !sample.rightPath.empty();
        for (const std::string* path : {&sample.leftPath, &sample.rightPath}) {
            // Compares addresses, not text, so a right path that reads the same as the left still
            // gets its own entry.
            if (path == &sample.rightPath && !stereo)
                break;
            if (CKbxError error = PathProblem(*path); !error.IsSuccess())
                return error;
            SKbxSamplesChunkEntry entry{*path, {}};
            entry.record.offset = sample.offset;
            entry.record.set = sample.set;
            entry.record.layer = sample.layer;
            entry.record.name = MakeHashedFileName(*path);
            if (entry.record.name.size() > SKbxSampleRecord::c_maxNameLength)
                return CKbxError::Failure("The package name of \"" + *path + "\" is " +
                                          std::to_string(entry.record.name.size()) + " bytes long; at most " +
                                          std::to_string(SKbxSampleRecord::c_maxNameLength) + " can be saved.");
            bodySize += path->size() + 1 + SKbxSampleRecord::c_size;
            // Header and body together must fit the 32-bit size word; this keeps the uint32_t
            // casts in the build and write functions lossless.
            if (bodySize > std::numeric_limits<uint32_t>::max() - c_kbxChunkHeaderSize)
                return CKbxError::Failure("Too many samples are loaded to save them in one chunk.");
            entries.push_back(std::move(entry));
        }
    }
    o_entries = std::move(entries);
    return CKbxError();
}

CKbxError BuildSamplesChunk(const std::vector<SKbxLoadedSample>& i_samples, std::vector<uint8_t>& o_chunk)
{
    std::vector<SKbxSamplesChunkEntry> entries;
    if (CKbxError error = MakeSamplesChunkEntries(i_samples, entries); !error.IsSuccess())
        return error;
    std::vector<uint8_t> chunk(c_kbxChunkHeaderSize + BodySize(entries), 0);
    WriteKbxChunkHeader(chunk.data(), c_kbxSamplesChunkType, uint32_t(chunk.size()));
    WriteBody(entries, chunk.data() + c_kbxChunkHeaderSize);
    o_chunk = std::move(chunk);
    return CKbxError();
}

CKbxError WriteSamplesChunk(const std::vector<SKbxLoadedSample>& i_samples, void* o_chunk, size_t i_capacity)
{
    std::vector<SKbxSamplesChunkEntry> entries;
    if (CKbxError error = MakeSamplesChunkEntries(i_samples, entries); !error.IsSuccess())
        return error;
    const size_t size = c_kbxChunkHeaderSize + BodySize(entries);
    if (!o_chunk || i_capacity < size)
        return CKbxError::Failure("The samples chunk needs " + std::to_string(size) + " bytes, but only " +
                                  std::to_string(i_capacity) + " were given.");
    WriteKbxChunkHeader(o_chunk, c_kbxSamplesChunkType, uint32_t(size));
    WriteBody(entries, static_cast<uint8_t*>(o_chunk) + c_kbxChunkHeaderSize);
    return CKbxError();
}

CKbxError MakeSamplesChunkMap(const std::vector<SKbxLoadedSample>& i_samples, KbxSamplesChunkMap& o_map)
{
    std::vector<SKbxSamplesChunkEntry> entries;
    if (CKbxError error = MakeSamplesChunkEntries(i_samples, entries); !error.IsSuccess())
        return error;
    KbxSamplesChunkMap map;
    // Assigning through operator[] lets the last entry for a path win, as ParseSamplesChunk does.
    for (SKbxSamplesChunkEntry& entry : entries)
        map[entry.path] = std::move(entry.record);
    o_map = std::move(map);
    return CKbxError();
}

CKbxError ParseSamplesChunk(const void* i_chunk, size_t i_available, KbxSamplesChunkMap& o_map,
                            std::string* o_damage)
{
    size_t size = 0;
    if (CKbxError error = CheckKbxChunkHeader(i_chunk, i_available, c_kbxSamplesChunkType, &size);
        !error.IsSuccess())
        return error;
    // Cleared only once the header has passed, so after a bad header the string still holds what
    // the caller had in it.
    if (o_damage)
        o_damage->clear();
    const uint8_t* data = static_cast<const uint8_t*>(i_chunk) + c_kbxChunkHeaderSize;
    // Counts only what the size word covers; readable bytes beyond it are ignored. The header
    // check made size at least 56, so this cannot wrap.
    size_t remaining = size - c_kbxChunkHeaderSize;
    KbxSamplesChunkMap map;
    size_t entries = 0;
    // Damage in the body: refused, or (asked for) the entries before it.
    auto damaged = [&](const std::string& i_problem) {
        // The lambda moves map away when damage is kept, so each use must return at once. entries
        // counts repeated paths too and may exceed the map's size.
        if (!o_damage)
            return CKbxError::Failure(i_problem);
        *o_damage = i_problem + " The " + std::to_string(entries) +
                    (entries == 1 ? " entry before it is kept." : " entries before it are kept.");
        o_map = std::move(map);
        return CKbxError();
    };
    // The smallest entry is an empty path's NUL and a record.
    while (remaining >= 1 + SKbxSampleRecord::c_size) {
        // The window is at most 4096 bytes, the longest path and its NUL. No NUL in a full window
        // means the path is too long; in a shorter one the body ended first.
        const size_t search = std::min(remaining, c_kbxMaxSamplePathLength + 1);
        const void* nul = std::memchr(data, 0, search);
        if (!nul) {
            if (search > c_kbxMaxSamplePathLength)
                return damaged("The samples chunk holds a path longer than " +
                               std::to_string(c_kbxMaxSamplePathLength) + " bytes.");
            break;  // a path cut off by the end of the chunk
        }
        const size_t pathLength = size_t(static_cast<const uint8_t*>(nul) - data);
        // The NUL lies within remaining, so this cannot wrap. With 100 bytes left and a 20-byte
        // path, 79 follow it, fewer than a record's 84, and the loop stops.
        if (remaining - pathLength - 1 < SKbxSampleRecord::c_size)
            break;  // a record cut off by the end of the chunk
        const uint8_t* recordBytes = data + pathLength + 1;
        // Tested on the raw bytes before ReadSampleRecord takes the name from them.
        if (!NameFieldTerminated(recordBytes))
            return damaged("The samples chunk holds a package entry name longer than " +
                           std::to_string(SKbxSampleRecord::c_maxNameLength) + " bytes.");
        SKbxSampleRecord record = ReadSampleRecord(recordBytes);
        // A NaN here would make the record unequal to itself, so a package
        // could never be found unchanged.
        if (!std::isfinite(record.second))
            return CKbxError::Failure("The samples chunk holds a record whose second word is not a finite number.");
        if (CKbxError error = SetProblem(record.set); !error.IsSuccess())
            return damaged("The samples chunk names a set that does not exist: " + error.m_text);
        // An empty path is accepted as a key here, though MakeSamplesChunkEntries refuses one.
        map[std::string(reinterpret_cast<const char*>(data), pathLength)] = std::move(record);
        ++entries;
        // data and remaining must move by the same amount, or remaining no longer tells how much
        // of the body follows data.
        data += pathLength + 1 + SKbxSampleRecord::c_size;
        remaining -= pathLength + 1 + SKbxSampleRecord::c_size;
    }
    // A tail too short for a whole entry also ends here, as a success.
    o_map = std::move(map);
    return CKbxError();
}
