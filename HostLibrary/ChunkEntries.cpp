// Host entries that save, restore and compare an instance's state chunks.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "HostABI/ChunkEntries.h"
#include "HostABI/FourCC.h"
#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/CEffectType.h"
#include "HostLibrary/ChunkChecks.h"
#include "HostLibrary/PlugInLibrary.h"
#include "HostLibrary/ProcessEntryCall.h"

namespace {

using namespace zovud;

// Copies the word in the machine's own byte order. Going through memcpy means the target needs no
// 4-byte alignment, so any offset in a chunk's byte buffer will do.
void PutWord(uint8_t* o_at, uint32_t i_word) { std::memcpy(o_at, &i_word, sizeof i_word); }

// The count bounds the indices GetChunkInfo accepts: a result of 3 makes 0, 1 and 2 valid there.
int32_t CountChunks(ZvProcess* i_process, int32_t* o_count)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        RequireOut(o_count) = int32_t(p.GetChunkTypes().size());
        return 0;
    });
}

int32_t GetChunkInfo(ZvProcess* i_process, int32_t i_index, uint32_t* o_id, char* o_name, int32_t i_capacity)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        const auto& types = p.GetChunkTypes();
        // The sign is tested before the cast, since -1 as a size_t would be a huge positive
        // number. With an empty list, index 0 is refused too.
        if (i_index < 0 || size_t(i_index) >= types.size())
            return HostErr::kBadParam;
        RequireOut(o_id) = types[size_t(i_index)].id;
        // The name is optional: a null buffer or a capacity of 0 or less skips it, and the entry
        // still succeeds with the ID alone.
        if (o_name && i_capacity > 0) {
            const std::string& name = types[size_t(i_index)].name;
            // One byte is kept for the terminator. A 10-character name with a capacity of 8 gives
            // 7 characters and the zero, and the cut is not reported. The capacity is at least 1
            // here, so the subtraction cannot wrap.
            const size_t length = std::min(name.size(), size_t(i_capacity) - 1);
            std::memcpy(o_name, name.data(), length);
            o_name[length] = '\0';
        }
        return 0;
    });
}

int32_t GetChunkSize(ZvProcess* i_process, uint32_t i_id, uint32_t* o_size)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) { return p.GetChunkSize(i_id, &RequireOut(o_size)); });
}

// Works in stages: ask the size, let the instance fill a private buffer, overwrite the
// identification fields, then copy to the host. The host's buffer stays untouched until the last
// stage, so a failure on the way leaves no partial chunk in it.
int32_t GetChunk(ZvProcess* i_process, uint32_t i_id, void* o_chunk, uint32_t i_capacity, uint32_t* o_written)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        uint32_t& written = RequireOut(o_written);
        // Cleared before the first check, so a return with an error status leaves the host a
        // length of 0.
        written = 0;
        if (!o_chunk)
            return HostErr::kBadParam;
        uint32_t size = 0;
        if (const int32_t status = p.GetChunkSize(i_id, &size))
            return status;
        // The header fields are patched in place further down, so a buffer shorter than the header
        // would be written past its end.
        if (size < ZV_CHUNK_HEADER_SIZE)
            return HostErr::kBadParam;
        // The host's capacity is held against the announced size, not the produced one. A host
        // must therefore offer what GetChunkSize reports, even if the finished chunk turns out
        // shorter.
        if (size > i_capacity)
            return HostErr::kBadParam;
        // The instance writes into a zeroed buffer of the size it announced,
        // so nothing it leaves unwritten reaches the host as old bytes.
        std::vector<uint8_t> chunk(size, 0);
        if (const int32_t status = p.GetChunk(i_id, chunk.data(), size))
            return status;
        // The chunk's first word is its own length, which may be less than announced: if 500 bytes
        // were announced and the word says 300, the host gets 300 and a written count of 300. A
        // length above the announced size would make the final copy read past the buffer.
        uint32_t produced = 0;
        std::memcpy(&produced, chunk.data(), sizeof produced);
        if (produced < ZV_CHUNK_HEADER_SIZE || produced > size)
            return HostErr::kBadParam;
        // The identification fields are the host library's: the type's
        // product and type IDs, the chunk's ID and name.
        uint8_t* header = chunk.data();
        // Without an effect type, the two words stay as the instance wrote them.
        if (const CEffectType* type = p.GetEffectType()) {
            PutWord(header + 8, type->ProductID());
            PutWord(header + 12, type->TypeID());
        }
        PutWord(header + ZV_CHUNK_ID_OFFSET, i_id);
        // The whole name field is zeroed first, and at most its size less one is copied in, so the
        // name ends in a zero byte. An ID that matches none of the types leaves the field blank.
        std::memset(header + ZV_CHUNK_NAME_OFFSET, 0, ZV_CHUNK_NAME_SIZE);
        for (const auto& type : p.GetChunkTypes())
            if (type.id == i_id)
                std::memcpy(header + ZV_CHUNK_NAME_OFFSET, type.name.data(),
                            std::min<size_t>(type.name.size(), ZV_CHUNK_NAME_SIZE - 1));
        std::memcpy(o_chunk, chunk.data(), produced);
        written = produced;
        return 0;
    });
}

int32_t SetChunk(ZvProcess* i_process, uint32_t i_id, const void* i_chunk, uint32_t i_length)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        // Checked before the process sees it; a refusal's reason becomes the
        // entry's error text.
        p.ClearChunkReport();
        // The process's SetChunk runs only if the header check returned 0, so a chunk refused here
        // never reaches it.
        int32_t status = CheckChunkHeader(p, i_id, i_chunk, i_length);
        if (status == 0)
            status = p.SetChunk(i_id, i_chunk, i_length);
        if (status != 0) {
            // A reason already recorded is kept. The general text fills in when the failing step
            // left none, so the host finds a message for each nonzero status returned here.
            if (p.GetChunkProblem().empty())
                p.RefuseChunk("chunk '" + FourCCToPrintable(i_id) + "' was refused");
            SetLastEntryError(p.GetChunkProblem().c_str());
        }
        return status;
    });
}

// Joins the process's notes into one text with a newline after each, the last included. A text
// longer than the buffer is cut without an error, and no notes give an empty string.
int32_t GetRestoreNotes(ZvProcess* i_process, char* o_text, int32_t i_capacity)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        if (!o_text || i_capacity <= 0)
            return HostErr::kBadParam;
        std::string text;
        for (const std::string& note : p.GetChunkNotes())
            text += note + "\n";
        const size_t length = std::min(text.size(), size_t(i_capacity) - 1);
        std::memcpy(o_text, text.data(), length);
        o_text[length] = '\0';
        return 0;
    });
}

int32_t CompareChunk(ZvProcess* i_process, const void* i_chunk, uint32_t i_length, int32_t* o_matches)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        int32_t& matches = RequireOut(o_matches);
        if (!i_chunk || i_length < ZV_CHUNK_HEADER_SIZE)
            return HostErr::kBadParam;
        uint32_t size = 0;
        std::memcpy(&size, i_chunk, sizeof size);
        // The chunk's own length word must cover the header and fit in what the host passed. Bytes
        // beyond it are ignored: with a word of 300 and 340 bytes passed, 300 are compared.
        if (size < ZV_CHUNK_HEADER_SIZE || size > i_length)
            return HostErr::kBadParam;
        bool same = true;
        const int32_t status = p.CompareChunk(i_chunk, size, &same);
        // On a failed comparison the host's output keeps its previous value, so it means something
        // only with status 0.
        if (status == 0)
            matches = same ? 1 : 0;
        return status;
    });
}

} // namespace

namespace zovud {

BundleEntryTable ChunkEntryTable()
{
    // Static storage keeps the records alive after the return, as the table refers to them instead
    // of holding its own. The casts to void* drop the signatures, so the compiler will not notice
    // here when a function's parameters stop matching what the host calls.
    static const BundleEntryRecord records[] = {
        {ZV_ENTRY_COUNT_CHUNKS, reinterpret_cast<void*>(&CountChunks)},
        {ZV_ENTRY_GET_CHUNK_INFO, reinterpret_cast<void*>(&GetChunkInfo)},
        {ZV_ENTRY_GET_CHUNK_SIZE, reinterpret_cast<void*>(&GetChunkSize)},
        {ZV_ENTRY_GET_CHUNK, reinterpret_cast<void*>(&GetChunk)},
        {ZV_ENTRY_SET_CHUNK, reinterpret_cast<void*>(&SetChunk)},
        {ZV_ENTRY_COMPARE_CHUNK, reinterpret_cast<void*>(&CompareChunk)},
        {ZV_ENTRY_GET_RESTORE_NOTES, reinterpret_cast<void*>(&GetRestoreNotes)},
    };
    return {records, sizeof records / sizeof records[0]};
}

} // namespace zovud
