#pragma once
// The two entries a bundle exports, and what the first hands back to the host.
// Like the host's services, every further bundle entry (group queries, process
// creation, render, ...) is found by name through the returned interface; each
// entry's function type lives in the HostABI header of its own area
// (GroupEntries.h, ProcessEntries.h, ...). An entry the bundle lacks is null.
#include <cstdint>

#include "HostABI/HostInterface.h"

extern "C" {

// The bundle's one process group, opaque to the host.
typedef struct ZvGroup ZvGroup;

typedef void* (*ZvLookupEntryFn)(const char* i_entryName);

struct ZvBundleInterface {
    uint32_t version;        // ZV_BUNDLE_INTERFACE_VERSION
    ZvGroup* group;          // passed to every group entry
    ZvLookupEntryFn lookup;  // by-name entries; never null after a successful open
};

enum { ZV_BUNDLE_INTERFACE_VERSION = 1 };

// NewMachOPlugIn(host, out): builds and initialises the bundle's process group.
// Answers 0 and fills *o_bundle, or a negative host code (-7003 when no group
// could be made, the code of a library error, -7401 for any other failure).
// The host interface is copied; it need not outlive the call.
typedef int32_t (*ZvNewPlugInFn)(const ZvHostInterface* i_host, ZvBundleInterface* o_bundle);

// CloseMachOPlugIn(): deletes the process group (and any instance the host
// left behind). Answers 0, or a negative host code.
typedef int32_t (*ZvClosePlugInFn)(void);

#define ZV_ENTRY_NEW_PLUGIN "NewMachOPlugIn"
#define ZV_ENTRY_CLOSE_PLUGIN "CloseMachOPlugIn"
}
