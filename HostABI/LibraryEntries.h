#pragma once
// Bundle entries of the host's engine that are not one process's audio or
// controls: the library's idle clients, the transport, and the clip
// indicator the host shows beside an instance's meters. Every entry answers
// 0 or a negative host code.
#include <cstdint>

#include "HostABI/ProcessEntries.h"

extern "C" {

// The host's idle tick for the whole bundle: every installed idle client of
// the library runs once. A host calls it once per tick, before the
// instances' own idle.
typedef int32_t (*ZvRunIdleClientsFn)(uint32_t i_tick);
// How many idle clients are installed.
typedef int32_t (*ZvCountIdleClientsFn)(int32_t* o_count);
// The host's transport started (1) or stopped (0); every instance hears it.
typedef int32_t (*ZvSetTransportStateFn)(int32_t i_running);

// The clip bytes of the instance's last meter read (i_capacity at most; the
// array may be null) and its clip indicator (1: lit).
typedef int32_t (*ZvReadMeterClipsFn)(ZvProcess* i_process, char* o_clips, int32_t i_capacity,
                                      int32_t* o_clipFlag);
// The host's clip clear of an instance.
typedef int32_t (*ZvClearClipFn)(ZvProcess* i_process);

#define ZV_ENTRY_RUN_IDLE_CLIENTS "Library.RunIdleClients"
#define ZV_ENTRY_COUNT_IDLE_CLIENTS "Library.CountIdleClients"
#define ZV_ENTRY_SET_TRANSPORT_STATE "Library.SetTransportState"
#define ZV_ENTRY_READ_METER_CLIPS "Process.ReadMeterClips"
#define ZV_ENTRY_CLEAR_CLIP "Process.ClearClip"
}
