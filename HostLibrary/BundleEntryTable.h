#pragma once
// The bundle's named entries, one table per area; the lookup searches them in
// turn. A new area adds its table here and in LookupBundleEntry.
#include <cstddef>

namespace zovud {

struct BundleEntryRecord {
    const char* name;
    void* entry;
};

struct BundleEntryTable {
    const BundleEntryRecord* records;
    size_t count;
};

BundleEntryTable GroupEntryTable();
BundleEntryTable ProcessEntryTable();
BundleEntryTable ControlEntryTable();
BundleEntryTable ChunkEntryTable();
BundleEntryTable AudioEntryTable();
BundleEntryTable EditorEntryTable();
BundleEntryTable DSPEntryTable();
BundleEntryTable AudioSuiteEntryTable();
BundleEntryTable LibraryEntryTable();
BundleEntryTable MessageEntryTable();

} // namespace zovud
