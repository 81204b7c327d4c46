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
typedef int32_t (*ZvRenderProcessFn)(ZvProcess* i_process, const float* const* i_inputs, int32_t i_numInputs,
                                     float* const* o_outputs, int32_t i_numOutputs, int32_t i_frames);
typedef int32_t (*ZvGetProcessChannelsFn)(ZvProcess* i_process, int32_t* o_inputs, int32_t* o_outputs);

#define ZV_ENTRY_CREATE_PROCESS "Process.Create"
#define ZV_ENTRY_DESTROY_PROCESS "Process.Destroy"
#define ZV_ENTRY_RENDER_PROCESS "Process.Render"
#define ZV_ENTRY_GET_PROCESS_CHANNELS "Process.GetChannels"
}
