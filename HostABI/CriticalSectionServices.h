#pragma once
// Host services for critical sections and for letting the host handle its
// pending events. A host that wants every call into the bundle serialised
// with its own work answers 1 to ZV_SERVICE_WRAP_CALLBACKS; the bundle's
// process group then takes one host critical section around each call it
// receives (nesting: a call made while one is held only counts deeper).
#include <cstdint>

extern "C" {

// A new critical section of the host, or null when it cannot make one.
typedef void* (*ZvNewCriticalSectionFn)(void* i_hostContext);
typedef void (*ZvDeleteCriticalSectionFn)(void* i_hostContext, void* i_section);
typedef void (*ZvEnterCriticalSectionFn)(void* i_hostContext, void* i_section);
typedef void (*ZvLeaveCriticalSectionFn)(void* i_hostContext, void* i_section);
// 1: the process group wraps every host call in its critical section.
typedef int32_t (*ZvWrapCallbacksFn)(void* i_hostContext);
// One cycle of the host's own event handling.
typedef void (*ZvHandlePendingEventsFn)(void* i_hostContext);

#define ZV_SERVICE_NEW_CRITICAL_SECTION "CriticalSection.New"
#define ZV_SERVICE_DELETE_CRITICAL_SECTION "CriticalSection.Delete"
#define ZV_SERVICE_ENTER_CRITICAL_SECTION "CriticalSection.Enter"
#define ZV_SERVICE_LEAVE_CRITICAL_SECTION "CriticalSection.Leave"
#define ZV_SERVICE_WRAP_CALLBACKS "CriticalSection.WrapCallbacks"
#define ZV_SERVICE_HANDLE_PENDING_EVENTS "Host.HandlePendingEvents"
}
