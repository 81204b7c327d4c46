/*
 * Holds the one live process group and walks it through its life. Opening records the host and
 * bundle, builds and initialises the group, and only then publishes it in the globals and the
 * host's interface. The host then finds entries by name through the lookup function, and those
 * entries turn its handle back into the group here. Closing withdraws the globals before deleting
 * the group, and forgets the host last.
 */
#include "HostLibrary/PlugInLibrary.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/CProcessGroup.h"
#include "HostLibrary/CViewRegistry.h"
#include "HostLibrary/TransportState.h"
#include "Platform/HostServices.h"

namespace zovud {

namespace {
BundleRef g_bundle;
char g_lastEntryError[256] = {};
CProcessGroupInterface* g_group = nullptr;
// The same group as the library's class, found once when the group is made,
// so entries (the render among them) need no cast per call.
CProcessGroup* g_processGroup = nullptr;

// Shared by a failed open and by closing, so both leave the same empty state for the next open.
void ForgetHost()
{
    CViewRegistry::Clear();
    SetHostInterface(nullptr);
    g_bundle = BundleRef{};
}
} // namespace

const BundleRef& GetPlugInBundle() { return g_bundle; }
void SetPlugInBundle(const BundleRef& i_bundle) { g_bundle = i_bundle; }
CProcessGroupInterface* GetPlugInGroup() { return g_group; }

void SetLastEntryError(const char* i_text)
{
    // The text goes through "%s", so percent signs in it are not read as formats. It is cut to 255
    // characters plus the NUL.
    std::snprintf(g_lastEntryError, sizeof g_lastEntryError, "%s", i_text ? i_text : "");
}

const char* GetLastEntryError() { return g_lastEntryError; }

int32_t OpenPlugIn(const ZvHostInterface* i_host, ZvBundleInterface* o_bundle, GroupFactoryFn i_factory,
                   const BundleRef& i_bundle)
{
    if (!o_bundle)
        return HostErr::kBadParam;
    *o_bundle = ZvBundleInterface{};
    // Refused before the host or bundle is replaced, so the living group keeps the ones it was
    // opened with.
    if (g_group)
        return HostErr::kUnsupported;
    // Set before the factory runs, so the group's constructor and Initialize can already use the
    // host and bundle.
    SetHostInterface(i_host);
    g_bundle = i_bundle;
    const int32_t status = GuardEntry([&]() -> int32_t {
        std::unique_ptr<CProcessGroupInterface> group(i_factory ? i_factory() : nullptr);
        if (!group)
            return HostErr::kNoGroup;
        // On failure the unique_ptr deletes the group on the way out, while the host is still set
        // and before g_group was ever assigned.
        if (const int32_t result = group->Initialize())
            return result;
        // Stays null for a group of another class; GroupOfHandle then answers null even for the
        // right handle.
        g_processGroup = dynamic_cast<CProcessGroup*>(group.get());
        g_group = group.release();
        return 0;
    });
    if (status != 0) {
        ForgetHost();
        return status;
    }
    o_bundle->version = ZV_BUNDLE_INTERFACE_VERSION;
    o_bundle->group = reinterpret_cast<ZvGroup*>(g_group);
    o_bundle->lookup = &LookupBundleEntry;
    return 0;
}

int32_t ClosePlugIn()
{
    // Closing twice, or without a successful open, is no error.
    if (!g_group)
        return 0;
    CProcessGroupInterface* group = g_group;
    // The global is cleared whatever happens: a half-deleted group must never
    // be reached again.
    g_group = nullptr;
    g_processGroup = nullptr;
    const int32_t status = GuardEntry([&]() -> int32_t {
        if (auto* library = dynamic_cast<CProcessGroup*>(group)) {
            library->ReleaseTypeLists();
            library->ReleaseTokenServer();
        }
        delete group;
        return 0;
    });
    // The host's state belongs to the host it came from.
    ReportTransportState(nullptr, false);
    // Comes after the delete, so the group's destructor still finds the host and bundle in place.
    ForgetHost();
    return status;
}

void* LookupBundleEntry(const char* i_name)
{
    if (!i_name)
        return nullptr;
    // The shared tables are searched first, so a product's entry is reached only under a name none
    // of them uses.
    const BundleEntryTable tables[] = {GroupEntryTable(), ProcessEntryTable(), ControlEntryTable(),
                                       ChunkEntryTable(), AudioEntryTable(),  EditorEntryTable(),
                                       DSPEntryTable(),   AudioSuiteEntryTable(), LibraryEntryTable(),
                                       MessageEntryTable()};
    for (const BundleEntryTable& table : tables)
        for (size_t i = 0; i < table.count; ++i)
            if (std::strcmp(table.records[i].name, i_name) == 0)
                return table.records[i].entry;
    return g_processGroup ? g_processGroup->LookupProductEntry(i_name) : nullptr;
}

CProcessGroup* GroupOfHandle(ZvGroup* i_group)
{
    // The handle is only compared, not dereferenced, so a stale one is merely refused. The cast
    // must name the interface type, because OpenPlugIn made the handle from that pointer.
    if (!i_group || reinterpret_cast<CProcessGroupInterface*>(i_group) != g_group)
        return nullptr;
    return g_processGroup;
}

} // namespace zovud
