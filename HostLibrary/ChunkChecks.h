#pragma once
// The rule for every state chunk a process restores. Chunks come from session
// files and settings the user exchanges, so they are outside input:
//
// 1. The library's chunk entry checks the header before the process sees it
//    (CheckChunkHeader): the size word equals the bytes handed in; version,
//    flags, product and type IDs, chunk ID and name are those this library
//    writes for the instance.
// 2. The process reads the body with ChunkDataParser::ReadStoredChunk, which
//    holds it to the body format and refuses non-finite values.
// 3. A control the process saves is read from its entry, which must be of
//    the control's kind (FindStoredEntry). A control the chunk holds no
//    entry for (a session of an older or newer version) keeps its value, and
//    the restore notes say so. Entries that name no control are ignored.
// 4. A finite value outside a control's range is clamped as the control
//    does, and noted (NoteIfClamped) so the host can say so. A note speaks
//    only of a value the restore applies.
// 5. Nothing is applied until every check has passed. A refusal answers
//    -7401 with one line of reason (CEffectProcess::RefuseChunk) and leaves
//    every value the instance had.
#include <cstdint>
#include <string>

#include "HostLibrary/ChunkDataParser.h"

class CEffectProcess;

namespace zovud {

// The header words this library writes besides size, IDs and name.
inline constexpr uint32_t c_chunkVersion = 0;
inline constexpr uint32_t c_chunkFlags = 0;
inline constexpr size_t c_chunkVersionOffset = 4;
inline constexpr size_t c_chunkProductOffset = 8;
inline constexpr size_t c_chunkTypeOffset = 12;
inline constexpr size_t c_chunkFlagsOffset = 16;

// Step 1 for chunk i_id of i_length bytes handed to the process. The type ID
// may be that of any type of the instance's product (settings move between
// the channel formats and kinds of one product). A process without a type
// (built outside a group) is checked for everything but the IDs.
int32_t CheckChunkHeader(CEffectProcess& io_process, uint32_t i_id, const void* i_chunk, uint32_t i_length);

// Step 3 for one control: 0 with *o_entry (when asked) set to the control's
// entry, or to null when the chunk has none (noted: the control keeps its
// value); the refusal when the entry is of the other kind.
int32_t FindStoredEntry(CEffectProcess& io_process, const ChunkDataParser& i_parser, uint32_t i_controlID,
                        ChunkDataParser::EntryType i_type, const ChunkDataParser::Entry** o_entry = nullptr);

// The note of step 3 for a control without an entry.
std::string AbsentEntryNote(uint32_t i_controlID);

// Step 4: notes "control 'ID' value V clamped to C" when i_stored lies
// outside i_lo .. i_hi.
void NoteIfClamped(CEffectProcess& io_process, uint32_t i_controlID, double i_stored, double i_lo, double i_hi);

} // namespace zovud
