#pragma once
// Bundle entries of an offline (AudioSuite) process beyond its passes: the
// pass mode, the ranges of the selection the host connects, the session
// folder, the process's name as the host shows it, a busy query and the
// workstation's file-drop hooks. Only AudioSuite instances; others answer
// -7157.
#include <cstdint>

#include "HostABI/ProcessEntries.h"

extern "C" {

// The stretch of the track a connection carries, in samples on the
// track's time axis: [start, end).
struct ZvConnectionRange {
    int64_t start;
    int64_t end;
};

enum { ZV_PASS_MODE_NORMAL = 0, ZV_PASS_MODE_PREVIEW = 1 };

// Set before each pass: 1 marks the host's preview.
typedef int32_t (*ZvSetPassModeFn)(ZvProcess* i_process, int32_t i_mode);
// The host connected i_numInputs inputs over these ranges; the process
// answers the ranges of its outputs (up to i_numOutputs of them).
typedef int32_t (*ZvInitOutputBoundsFn)(ZvProcess* i_process, const ZvConnectionRange* i_inputs,
                                        int32_t i_numInputs, ZvConnectionRange* o_outputs, int32_t i_numOutputs);
typedef int32_t (*ZvSetSessionFolderFn)(ZvProcess* i_process, const char* i_path);
// Appends the process's suffix to the NUL-terminated name in io_name, which
// holds i_capacity bytes.
typedef int32_t (*ZvAppendNameSuffixFn)(ZvProcess* i_process, char* io_name, int32_t i_capacity);
// 0 when the process can take the host's next command, else a host code.
typedef int32_t (*ZvQueryBusyFn)(ZvProcess* i_process, int32_t* o_code);
// A drag enters the process's window; *o_accept: 1 when it takes drags.
typedef int32_t (*ZvDragEnterFn)(ZvProcess* i_process, int32_t* o_accept);
// One dragged item: its kind code (0: a file) and its file, given by path.
typedef int32_t (*ZvDragFileFn)(ZvProcess* i_process, int32_t i_code, const char* i_file, int32_t* o_accepted);
// The drop (both values at least 1), or the end of a drag without one.
typedef int32_t (*ZvDragDropFn)(ZvProcess* i_process, int32_t i_first, int32_t i_second);

#define ZV_ENTRY_SET_PASS_MODE "AudioSuite.SetPassMode"
#define ZV_ENTRY_INIT_OUTPUT_BOUNDS "AudioSuite.InitOutputBounds"
#define ZV_ENTRY_SET_SESSION_FOLDER "AudioSuite.SetSessionFolder"
#define ZV_ENTRY_APPEND_NAME_SUFFIX "AudioSuite.AppendNameSuffix"
#define ZV_ENTRY_QUERY_BUSY "AudioSuite.QueryBusy"
#define ZV_ENTRY_DRAG_ENTER "AudioSuite.DragEnter"
#define ZV_ENTRY_DRAG_FILE "AudioSuite.DragFile"
#define ZV_ENTRY_DRAG_DROP "AudioSuite.DragDrop"
}
