#pragma once
// The host's token server: the automation and message records a process
// posts to the host, and the records the host hands back to a process on its
// idle ticks. The process is named by its instance handle (the ZvProcess the
// host made). A host without these services has no token server: the library
// then sets values directly and reports changes itself.
#include <cstdint>

extern "C" {

// Posts one token record of i_length bytes; answers the host's 16-bit status
// (0 when taken).
typedef int16_t (*ZvDispatchTokenFn)(void* i_host, const void* i_process, const void* i_record, int32_t i_length);
// Takes the next record the host holds for the process: copies it (when it
// fits i_capacity) and answers its length, 0 when none is waiting, or a
// negative status (the record stays queued when it does not fit).
typedef int32_t (*ZvTakeTokenFn)(void* i_host, const void* i_process, void* o_record, int32_t i_capacity);

}

#define ZV_SERVICE_DISPATCH_TOKEN "Tokens.Dispatch"
#define ZV_SERVICE_TAKE_TOKEN "Tokens.Take"
