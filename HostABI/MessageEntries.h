#pragma once
// Bundle entries through which a host stands in for an instance's window:
// it sends the window's named messages to the instance's plug-in object and
// hears the messages the plug-in object sends its window. A message travels
// as its bytes: entries one after another, each a key length byte (1..255),
// the key, zero bytes up to entry offset ((keyLength + 5) & ~3) - 1, a type
// letter ('s' text, 'u' uint32, 'i' int32, 'I' int64, 'b' flag, 'f' float),
// the payload size and a count of 1 (uint32, native order), then the
// payload (a text NUL-terminated and zero-filled to (length + 4) & ~3, a
// flag one byte). The name is an 's' entry with the key 07 06 02. At most
// 4096 bytes. Instances without a plug-in object answer -7157.
#include <cstdint>

#include "HostABI/ProcessEntries.h"

extern "C" {

enum { ZV_MAX_MESSAGE_BYTES = 4096 };

// Delivered as the window's send to the plug-in object: synchronously, so
// every reply reaches the listener before the entry returns. More than
// ZV_MAX_MESSAGE_BYTES answers -7401.
typedef int32_t (*ZvSendToPlugInFn)(ZvProcess* i_process, const uint8_t* i_bytes, uint32_t i_size);
// Hears one message the plug-in object sent toward its window.
typedef void (*ZvWindowMessageFn)(void* i_context, const uint8_t* i_bytes, uint32_t i_size);
// From now on every message the plug-in object sends its window is also
// handed to i_listener (a null listener stops it). The window object still
// receives them.
typedef int32_t (*ZvListenToWindowFn)(ZvProcess* i_process, ZvWindowMessageFn i_listener, void* i_context);

}

#define ZV_ENTRY_SEND_TO_PLUGIN "Messages.SendToPlugIn"
#define ZV_ENTRY_LISTEN_TO_WINDOW "Messages.ListenToWindow"
