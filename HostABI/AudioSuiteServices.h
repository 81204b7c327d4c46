#pragma once
// Host services an offline (AudioSuite) process asks of the workstation: the
// host's answers about the current selection (by four-character selector),
// the status text shown while a pass runs, and the host's version.
#include <cstdint>

extern "C" {

// Answers the host's value for the selector about the process's selection
// into *io_value and 0, or -9099 when the host has no answer (the value is
// then left as it was).
typedef int32_t (*ZvAudioSuiteGestaltFn)(void* i_host, const void* i_process, uint32_t i_selector,
                                         int64_t* io_value);
// The process's status text of a kind (6: the progress of an offline pass).
typedef void (*ZvSetStatusTextFn)(void* i_host, const void* i_process, int32_t i_kind, const char* i_text);
// The workstation's version number.
typedef int32_t (*ZvGetHostVersionFn)(void* i_host);

enum { ZV_GESTALT_NO_ANSWER = -9099 };
}

#define ZV_SERVICE_AUDIOSUITE_GESTALT "AudioSuite.Gestalt"
#define ZV_SERVICE_SET_STATUS_TEXT "AudioSuite.SetStatusText"
#define ZV_SERVICE_GET_HOST_VERSION "Host.GetVersion"
