#pragma once
// Bundle entries for an instance's audio beyond the host-CPU render: the
// offline (AudioSuite) passes over a selection, bypass, latency, and the
// text of the last failure of an entry.
#include <cstdint>

#include "HostABI/ProcessEntries.h"

extern "C" {

enum { ZV_PASS_PROCESS = 0, ZV_PASS_ANALYZE = 1 };

// One delivery of an offline pass: i_frames frames per channel (the inputs,
// then the side chain when the type has one). *o_frames receives the frames
// the instance handled. Only AudioSuite instances; others answer -7157.
// One call at a time per instance, on the thread that runs the pass; the
// bundle sets flush-to-zero and denormals-are-zero for the call and puts
// the caller's mode back before returning.
typedef int32_t (*ZvRunAudioSuiteFn)(ZvProcess* i_process, int32_t i_pass, const float* const* i_inputs,
                                     int32_t i_numInputs, float* const* o_outputs, int32_t i_numOutputs,
                                     int32_t i_frames, int32_t* o_frames);
// The host's bypass (real-time) or enable (offline) notification.
typedef int32_t (*ZvSetProcessBypassFn)(ZvProcess* i_process, int32_t i_flag);
typedef int32_t (*ZvGetLatencyFn)(ZvProcess* i_process, int32_t* o_samples);
// The host's playback start on a real-time instance: the algorithm clears
// its signal state (and takes its settings at once, where it glides to them).
typedef int32_t (*ZvResetProcessFn)(ZvProcess* i_process);
// Why the last entry that failed in this bundle failed, NUL-terminated ("" when
// nothing was said).
typedef int32_t (*ZvGetLastErrorTextFn)(char* o_buffer, int32_t i_capacity);

#define ZV_ENTRY_RUN_AUDIOSUITE "Process.RunAudioSuite"
#define ZV_ENTRY_SET_PROCESS_BYPASS "Process.SetBypass"
#define ZV_ENTRY_GET_LATENCY "Process.GetLatency"
#define ZV_ENTRY_RESET_PROCESS "Process.Reset"
#define ZV_ENTRY_GET_LAST_ERROR_TEXT "Bundle.GetLastErrorText"
}
