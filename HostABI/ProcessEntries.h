#pragma once
// Bundle entries that make, run and delete plug-in instances. Every entry
// answers 0 or a negative host code.
#include <cstdint>

#include "HostABI/BundleEntry.h"

extern "C" {

// One plug-in instance, opaque to the host.
typedef struct ZvProcess ZvProcess;

enum { ZV_MAX_CONNECTIONS = 48 };

// Creates an instance of the type at i_typeIndex. A type whose process cannot
// be made in this build answers -7157 and leaves *o_process null.
typedef int32_t (*ZvCreateProcessFn)(ZvGroup* i_group, int32_t i_typeIndex, ZvProcess** o_process);
typedef int32_t (*ZvDestroyProcessFn)(ZvProcess* i_process);
// Host-CPU render of one block: one buffer per channel. Counts beyond the
// instance's own channel counts are ignored; other kinds answer -7157.
// The terms of the call:
// - the host's render thread, one call at a time per instance; it takes no
//   lock (not even the group's host critical section) and allocates nothing;
// - i_frames varies from block to block; 0 is taken (answers 0), writes
//   nothing and changes nothing;
// - an output buffer may be its channel's input buffer (rendering in place);
// - the bundle sets flush-to-zero and denormals-are-zero for the call and
//   puts the caller's mode back before returning.
typedef int32_t (*ZvRenderProcessFn)(ZvProcess* i_process, const float* const* i_inputs, int32_t i_numInputs,
                                     float* const* o_outputs, int32_t i_numOutputs, int32_t i_frames);
typedef int32_t (*ZvGetProcessChannelsFn)(ZvProcess* i_process, int32_t* o_inputs, int32_t* o_outputs);

// One idle tick of the host (its tick count in sixtieths of a second).
typedef int32_t (*ZvIdleProcessFn)(ZvProcess* i_process, uint32_t i_tick);
// The sample rate the instance was built at.
typedef int32_t (*ZvGetProcessSampleRateFn)(ZvProcess* i_process, int32_t* o_rate);
// Controls the host shows: the count (the master bypass included once one is
// set) and the four-character ID of host control i_number (1-based; 'NONE'
// for a number without a control).
typedef int32_t (*ZvCountControlsFn)(ZvProcess* i_process, int32_t* o_count);
typedef int32_t (*ZvGetControlIDFn)(ZvProcess* i_process, int32_t i_number, uint32_t* o_id);
// The IDs the instance announced, in order: *o_count receives their number,
// and the first min(count, i_capacity) go to o_ids (which may be null).
typedef int32_t (*ZvGetAnnouncedControlIDsFn)(ZvProcess* i_process, uint32_t* o_ids, int32_t i_capacity,
                                              int32_t* o_count);
// Makes host control i_number the master bypass; *o_accepted: 1 when the
// instance has a bypass control for it.
typedef int32_t (*ZvSetMasterBypassFn)(ZvProcess* i_process, int32_t i_number, int32_t* o_accepted);
// Meters: the count, one meter's name (NUL-terminated, cut to fit
// i_capacity bytes) and codes, and the current values (0..2147483647) with
// the highest so far, i_capacity of each at most (either array may be null).
typedef int32_t (*ZvCountMetersFn)(ZvProcess* i_process, int32_t* o_count);
typedef int32_t (*ZvGetMeterInfoFn)(ZvProcess* i_process, int32_t i_index, char* o_name, int32_t i_capacity,
                                    int32_t* o_kind, int32_t* o_flag);
typedef int32_t (*ZvReadMetersFn)(ZvProcess* i_process, int32_t* o_values, int32_t* o_peaks, int32_t i_capacity);
// A side-chain input was connected (1) or disconnected (0).
typedef int32_t (*ZvSetSideChainFn)(ZvProcess* i_process, int32_t i_connected);

#define ZV_ENTRY_CREATE_PROCESS "Process.Create"
#define ZV_ENTRY_DESTROY_PROCESS "Process.Destroy"
#define ZV_ENTRY_RENDER_PROCESS "Process.Render"
#define ZV_ENTRY_GET_PROCESS_CHANNELS "Process.GetChannels"
#define ZV_ENTRY_IDLE_PROCESS "Process.Idle"
#define ZV_ENTRY_GET_PROCESS_SAMPLE_RATE "Process.GetSampleRate"
#define ZV_ENTRY_COUNT_CONTROLS "Process.CountControls"
#define ZV_ENTRY_GET_CONTROL_ID "Process.GetControlID"
#define ZV_ENTRY_GET_ANNOUNCED_CONTROL_IDS "Process.GetAnnouncedControlIDs"
#define ZV_ENTRY_SET_MASTER_BYPASS "Process.SetMasterBypass"
#define ZV_ENTRY_COUNT_METERS "Process.CountMeters"
#define ZV_ENTRY_GET_METER_INFO "Process.GetMeterInfo"
#define ZV_ENTRY_READ_METERS "Process.ReadMeters"
#define ZV_ENTRY_SET_SIDE_CHAIN "Process.SetSideChain"
}
