#pragma once
// What a host hands the bundle when it loads it. Every service the host offers
// (token dispatch, critical sections, idle clients, queries, dialogs, the
// editor window, ...) is found by name through Lookup; each service's function
// type lives in the HostABI header of its own area. A host that does not offer
// a service answers null, and the bundle gives the library's "no entry" answer.
#include <cstdint>

extern "C" {

typedef void* (*ZvLookupServiceFn)(void* i_hostContext, const char* i_serviceName);

struct ZvHostInterface {
    uint32_t version;          // ZV_HOST_INTERFACE_VERSION
    void* context;             // passed back to every service call
    ZvLookupServiceFn lookup;  // may be null: no services at all
};

enum { ZV_HOST_INTERFACE_VERSION = 1 };

}
