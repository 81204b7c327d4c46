#pragma once
// Bundle entries through which the host saves, restores and compares an
// instance's state chunks. A chunk is a 56-byte header (size word, version,
// 12 bytes of identification, chunk ID at offset 20, 32-byte name at 24; the
// words in this processor's byte order) followed by its body. Every entry
// answers 0 or a negative host code; a chunk the instance refuses leaves it
// as it was.
#include <cstdint>

#include "HostABI/ProcessEntries.h"

extern "C" {

typedef int32_t (*ZvCountChunksFn)(ZvProcess* i_process, int32_t* o_count);
// Chunk i_index's ID and name (NUL-terminated, cut to i_capacity bytes).
typedef int32_t (*ZvGetChunkInfoFn)(ZvProcess* i_process, int32_t i_index, uint32_t* o_id, char* o_name,
                                    int32_t i_capacity);
typedef int32_t (*ZvGetChunkSizeFn)(ZvProcess* i_process, uint32_t i_id, uint32_t* o_size);
// Writes the chunk (header filled) into o_chunk when i_capacity holds it;
// *o_written receives its size.
typedef int32_t (*ZvGetChunkFn)(ZvProcess* i_process, uint32_t i_id, void* o_chunk, uint32_t i_capacity,
                                uint32_t* o_written);
// i_length bytes are readable at i_chunk.
typedef int32_t (*ZvSetChunkFn)(ZvProcess* i_process, uint32_t i_id, const void* i_chunk, uint32_t i_length);
typedef int32_t (*ZvCompareChunkFn)(ZvProcess* i_process, const void* i_chunk, uint32_t i_length,
                                    int32_t* o_matches);

// After a restore: one line per stored value the instance clamped into its
// control's range (NUL-terminated, cut to i_capacity bytes; "" when none).
// Why a restore was refused is the bundle's last error text.
typedef int32_t (*ZvGetRestoreNotesFn)(ZvProcess* i_process, char* o_text, int32_t i_capacity);

#define ZV_ENTRY_COUNT_CHUNKS "Chunk.Count"
#define ZV_ENTRY_GET_CHUNK_INFO "Chunk.GetInfo"
#define ZV_ENTRY_GET_CHUNK_SIZE "Chunk.GetSize"
#define ZV_ENTRY_GET_CHUNK "Chunk.Get"
#define ZV_ENTRY_SET_CHUNK "Chunk.Set"
#define ZV_ENTRY_COMPARE_CHUNK "Chunk.Compare"
#define ZV_ENTRY_GET_RESTORE_NOTES "Chunk.GetRestoreNotes"

enum { ZV_CHUNK_HEADER_SIZE = 56, ZV_CHUNK_ID_OFFSET = 20, ZV_CHUNK_NAME_OFFSET = 24, ZV_CHUNK_NAME_SIZE = 32 };
}
