/*
 * Checks a state chunk against the instance that is to restore it and words the refusals and
 * notes. CheckChunkHeader compares the fixed header fields with what the process and its type
 * expect, and stops at the first mismatch. Once the body is parsed, FindStoredEntry looks up one
 * control's entry and NoteIfClamped reports a value outside its range. Problems go through the
 * process, by RefuseChunk for a failure and NoteChunk for a remark. None of these functions
 * changes a control's value.
 */
#include "HostLibrary/ChunkChecks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "HostABI/FourCC.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectProcess.h"
#include "HostLibrary/CEffectType.h"
#include "HostLibrary/CProcessGroup.h"

namespace zovud {

namespace {

constexpr size_t c_idOffset = 20;
constexpr size_t c_nameOffset = 24;
constexpr size_t c_nameSize = 32;

// Copies the word out in the processor's byte order; memcpy works at any alignment. It checks no
// bounds, so the caller must already know that the chunk holds i_offset + 4 bytes.
uint32_t WordAt(const uint8_t* i_chunk, size_t i_offset)
{
    uint32_t word = 0;
    std::memcpy(&word, i_chunk + i_offset, sizeof word);
    return word;
}

std::string Quoted(uint32_t i_code) { return "'" + FourCCToPrintable(i_code) + "'"; }

std::string Number(double i_value)
{
    char text[32] = {};
    std::snprintf(text, sizeof text, "%.9g", i_value);
    return text;
}

// Whether the type ID names a type of the instance's product.
bool TypeOfProduct(const CEffectProcess& i_process, const CEffectType& i_type, uint32_t i_typeID)
{
    if (i_typeID == i_type.TypeID())
        return true;
    // Another type is accepted only if the instance's group knows it and it has the same product
    // ID. Without a group, only the instance's own type passes.
    const CProcessGroup* group = i_process.GetGroup();
    const CEffectType* other = group ? group->FindTypeByID(i_typeID) : nullptr;
    return other && other->ProductID() == i_type.ProductID();
}

} // namespace

int32_t CheckChunkHeader(CEffectProcess& io_process, uint32_t i_id, const void* i_chunk, uint32_t i_length)
{
    const std::string chunk = "chunk " + Quoted(i_id);
    // This must come before every WordAt and the name comparison: the name field ends at 24 + 32 =
    // 56, so a full header covers all the reads below.
    if (!i_chunk || i_length < ChunkDataParser::c_HeaderSize)
        return io_process.RefuseChunk(chunk + " is shorter than its 56-byte header");
    const auto* bytes = static_cast<const uint8_t*>(i_chunk);
    const uint32_t size = WordAt(bytes, 0);
    if (size != i_length)
        return io_process.RefuseChunk(chunk + " says it holds " + std::to_string(size) + " bytes, but " +
                                      std::to_string(i_length) + " were given");
    const auto& types = io_process.GetChunkTypes();
    // The chunk must be one the instance registered; the entry found here also supplies the name
    // expected in the header.
    const auto registered = std::find_if(types.begin(), types.end(),
                                         [&](const CEffectProcess::SChunkType& i_type) { return i_type.id == i_id; });
    if (registered == types.end())
        return io_process.RefuseChunk("the instance keeps no " + chunk);
    if (const uint32_t id = WordAt(bytes, c_idOffset); id != i_id)
        return io_process.RefuseChunk(chunk + " is labelled " + Quoted(id));
    // Builds the expected field as at most 31 name bytes followed by zeros. All 32 bytes are
    // compared, so leftover bytes after a shorter name also cause a refusal.
    char name[c_nameSize] = {};
    std::memcpy(name, registered->name.data(), std::min(registered->name.size(), c_nameSize - 1));
    if (std::memcmp(name, bytes + c_nameOffset, c_nameSize) != 0)
        return io_process.RefuseChunk(chunk + " does not carry its name \"" + std::string(name) + "\"");
    // AcceptsChunkVersion is asked only when the version differs from c_chunkVersion, which lets a
    // process take in other layouts of its own chunks.
    if (const uint32_t version = WordAt(bytes, c_chunkVersionOffset); version != c_chunkVersion &&
                                                                           !io_process.AcceptsChunkVersion(i_id, version))
        return io_process.RefuseChunk(chunk + " has the unknown version " + std::to_string(version));
    if (const uint32_t flags = WordAt(bytes, c_chunkFlagsOffset); flags != c_chunkFlags)
        return io_process.RefuseChunk(chunk + " has unknown flags " + std::to_string(flags));
    // Product is compared before type, so a chunk of another product is refused with the product
    // message.
    if (const CEffectType* type = io_process.GetEffectType()) {
        if (const uint32_t product = WordAt(bytes, c_chunkProductOffset); product != type->ProductID())
            return io_process.RefuseChunk(chunk + " belongs to product " + Quoted(product) + ", not to " +
                                          Quoted(type->ProductID()));
        if (const uint32_t typeID = WordAt(bytes, c_chunkTypeOffset); !TypeOfProduct(io_process, *type, typeID))
            return io_process.RefuseChunk(chunk + " belongs to type " + Quoted(typeID) + ", not to a type of " +
                                          Quoted(type->ProductID()));
    }
    return 0;
}

std::string AbsentEntryNote(uint32_t i_controlID)
{
    return "control " + Quoted(i_controlID) + " is not in the chunk and keeps its value";
}

int32_t FindStoredEntry(CEffectProcess& io_process, const ChunkDataParser& i_parser, uint32_t i_controlID,
                        ChunkDataParser::EntryType i_type, const ChunkDataParser::Entry** o_entry)
{
    const ChunkDataParser::Entry* entry = i_parser.FindEntry(FourCCToString(i_controlID));
    // The entry is handed out before its kind is checked, so it is set even when the call refuses.
    // Callers must look at the result before using the value.
    if (o_entry)
        *o_entry = entry;
    if (!entry) {
        io_process.NoteChunk(AbsentEntryNote(i_controlID));
        return 0;
    }
    if (entry->Type() != i_type)
        return io_process.RefuseChunk("the chunk holds control " + Quoted(i_controlID) + " as the wrong kind of value");
    return 0;
}

void NoteIfClamped(CEffectProcess& io_process, uint32_t i_controlID, double i_stored, double i_lo, double i_hi)
{
    // The limits may come in either order, but std::clamp needs the lower one first. With limits 1
    // and 0, a stored 1.5 is noted as clamped to 1.
    const double lo = std::min(i_lo, i_hi);
    const double hi = std::max(i_lo, i_hi);
    if (i_stored >= lo && i_stored <= hi)
        return;
    io_process.NoteChunk("control " + Quoted(i_controlID) + " value " + Number(i_stored) + " clamped to " +
                              Number(std::clamp(i_stored, lo, hi)));
}

} // namespace zovud
