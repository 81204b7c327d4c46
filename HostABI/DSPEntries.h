#pragma once
// Bundle entries through which a host places a DSP-card instance on a chip,
// looks at its DSP memory as the program on the card sees it, and plays the
// program's part (writing its peak words). Every entry answers 0 or a
// negative host code; a process that is not a DSP-card process answers
// -7157, a request while it has no DSP instance -1.
#include <cstdint>

#include "HostABI/ProcessEntries.h"

extern "C" {

// One write the process made to its DSP memory, in order.
struct ZvDSPWrite {
    int32_t request;   // 128: 64-bit item, 132: word, 134: exchanged word
    int32_t block;
    int32_t index;     // inside the addressed part of the block
    int32_t instance;  // 1: the instance's words, 0: the block's shared words
    int64_t value;
};

// Places the instance on a chip at i_instanceIndex, with the memory its
// type's genus declares (the host asks the group for the genera first; a
// type without one answers -7401); the process then writes its words.
typedef int32_t (*ZvAttachDSPInstanceFn)(ZvProcess* i_process, int32_t i_instanceIndex);
typedef int32_t (*ZvDetachDSPInstanceFn)(ZvProcess* i_process);
// The instance's index on its chip, -1 without one.
typedef int32_t (*ZvGetDSPInstanceFn)(ZvProcess* i_process, int32_t* o_index);
// A block's kind and sizes (words per instance, shared words).
typedef int32_t (*ZvGetDSPBlockInfoFn)(ZvProcess* i_process, int32_t i_block, int32_t* o_kind,
                                       int32_t* o_instanceWords, int32_t* o_sharedWords);
// The instance's words of a block (i_instance 1) or its shared words (0):
// *o_count receives their number, the first min(count, i_capacity) go to
// o_values (which may be null).
typedef int32_t (*ZvReadDSPBlockFn)(ZvProcess* i_process, int32_t i_block, int32_t i_instance, int64_t* o_values,
                                    int32_t i_capacity, int32_t* o_count);
// The writes since the instance was placed (or the last clear), counted and
// copied as above.
typedef int32_t (*ZvReadDSPWritesFn)(ZvProcess* i_process, ZvDSPWrite* o_writes, int32_t i_capacity,
                                     int32_t* o_count);
typedef int32_t (*ZvClearDSPWritesFn)(ZvProcess* i_process);
// A word the program on the card writes (its peaks); not one of the
// process's writes.
typedef int32_t (*ZvStoreDSPWordFn)(ZvProcess* i_process, int32_t i_block, int32_t i_word, int64_t i_value,
                                    int32_t i_instance);
// The host's meter reset of a DSP-card instance.
typedef int32_t (*ZvResetDSPMetersFn)(ZvProcess* i_process);
// Connects a placed instance: the host hands over its connection record
// (at least 24 words; fewer answer -7401) and the process posts the
// connection record its program reads.
typedef int32_t (*ZvConnectDSPInstanceFn)(ZvProcess* i_process, const int32_t* i_hostRecord, int32_t i_words);
// The connection record the process posted last (empty until it connects,
// and again once it is removed): *o_count receives its size in bytes, the
// first min(count, i_capacity) go to o_bytes (which may be null).
typedef int32_t (*ZvReadDSPConnectionFn)(ZvProcess* i_process, uint8_t* o_bytes, int32_t i_capacity,
                                         int32_t* o_count);

#define ZV_ENTRY_ATTACH_DSP_INSTANCE "DSP.AttachInstance"
#define ZV_ENTRY_DETACH_DSP_INSTANCE "DSP.DetachInstance"
#define ZV_ENTRY_GET_DSP_INSTANCE "DSP.GetInstance"
#define ZV_ENTRY_GET_DSP_BLOCK_INFO "DSP.GetBlockInfo"
#define ZV_ENTRY_READ_DSP_BLOCK "DSP.ReadBlock"
#define ZV_ENTRY_READ_DSP_WRITES "DSP.ReadWrites"
#define ZV_ENTRY_CLEAR_DSP_WRITES "DSP.ClearWrites"
#define ZV_ENTRY_STORE_DSP_WORD "DSP.StoreWord"
#define ZV_ENTRY_RESET_DSP_METERS "DSP.ResetMeters"
#define ZV_ENTRY_CONNECT_DSP_INSTANCE "DSP.Connect"
#define ZV_ENTRY_READ_DSP_CONNECTION "DSP.ReadConnection"
}
