// Host entries that ask the process group about its types. Each runs inside
// the group's host critical section when the host asked for that.
#include "HostABI/GroupEntries.h"
#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/CEffectGroup.h"
#include "HostLibrary/CEffectType.h"
#include "HostLibrary/CHostCriticalSection.h"
#include "HostLibrary/CProcessGroup.h"
#include "HostLibrary/CMultiShellProcessGroup.h"
#include "HostLibrary/PlugInLibrary.h"

namespace {

using namespace zovud;

// Reports failure by throwing, so it has to be called from a body that GuardEntry runs. An unknown
// handle and a group of another class give different codes.
CEffectGroup* EffectGroupOf(ZvGroup* i_group)
{
    CProcessGroup* group = GroupOfHandle(i_group);
    if (!group)
        throw CDAEError(HostErr::kNoGroup);
    auto* effectGroup = dynamic_cast<CEffectGroup*>(group);
    if (!effectGroup)
        throw CDAEError(HostErr::kUnsupported);
    return effectGroup;
}

// The body of an entry on the group, in the group's call section when the
// host asked for its calls to be wrapped.
template <typename Body>
int32_t GroupCall(ZvGroup* i_group, Body&& i_body)
{
    // The section scope lives inside the guarded body. An exception therefore unwinds the scope
    // first and becomes a host code afterwards.
    return GuardEntry([&]() -> int32_t {
        CProcessGroup* group = GroupOfHandle(i_group);
        // An unknown handle does not stop here: the scope gets a null section and the body still
        // runs. The bodies below report the bad handle through EffectGroupOf, or a bad argument
        // they test earlier.
        CHostCriticalSectionScope scope(group ? group->GetCallSection() : nullptr);
        return i_body();
    });
}

int32_t CountTypes(ZvGroup* i_group, int32_t* o_count)
{
    return GroupCall(i_group, [&] {
        Out(o_count) = EffectGroupOf(i_group)->NumTypes();
        return 0;
    });
}

int32_t GetTypeSpec(ZvGroup* i_group, int32_t i_index, ZvTypeSpec* o_spec)
{
    // The group's own status is handed back unchanged; a null o_spec throws in Out before
    // GetTypeSpec is entered.
    return GroupCall(i_group, [&] { return EffectGroupOf(i_group)->GetTypeSpec(i_index, &Out(o_spec)); });
}

int32_t FindTypeIndexBySpec(ZvGroup* i_group, const ZvTypeSpec* i_spec, int32_t* o_index)
{
    return GroupCall(i_group, [&] {
        // The spec is dereferenced to pass it by reference, so null has to be caught first. This
        // test precedes the group lookup, so a null spec answers kBadParam even with a bad handle.
        if (!i_spec)
            return HostErr::kBadParam;
        return EffectGroupOf(i_group)->FindTypeIndexBySpec(*i_spec, &Out(o_index));
    });
}

int32_t FillProductInfo(ZvGroup* i_group, uint32_t i_typeID, ZvProductInfo* o_info)
{
    return GroupCall(i_group, [&] { return EffectGroupOf(i_group)->FillProductInfo(i_typeID, &Out(o_info)); });
}

int32_t TypeRequest(ZvGroup* i_group, ZvTypeRequest* io_request)
{
    // The request is one block passed by address straight to the group, so whatever the group
    // writes lands in the host's own structure.
    return GroupCall(i_group, [&] { return EffectGroupOf(i_group)->ForwardTypeRequest(&Out(io_request)); });
}

int32_t TypeGestaltRequest(ZvGroup* i_group, ZvTypeRequest* io_request)
{
    return GroupCall(i_group, [&] { return EffectGroupOf(i_group)->ForwardTypeGestaltRequest(&Out(io_request)); });
}

int32_t SetGroupValue(ZvGroup* i_group, int32_t i_value)
{
    return GroupCall(i_group, [&] { return EffectGroupOf(i_group)->SetGroupValue(i_value); });
}

int32_t GetResourceIDBase(ZvGroup* i_group, uint32_t i_typeID, int16_t* o_base)
{
    return GroupCall(i_group, [&] {
        // The base comes back as a plain value without a status, so this entry answers 0 for each
        // ID unless something throws.
        Out(o_base) = EffectGroupOf(i_group)->GetResourceIDBase(i_typeID);
        return 0;
    });
}

int32_t GetPageTableSize(ZvGroup* i_group, uint32_t i_typeID, uint32_t* o_count)
{
    return GroupCall(i_group, [&] { return EffectGroupOf(i_group)->GetPageTableSize(i_typeID, &Out(o_count)); });
}

int32_t GetPageTable(ZvGroup* i_group, uint32_t i_typeID, void* o_buffer, uint32_t i_capacity, uint32_t* o_count)
{
    // Only o_count is required here. The buffer and its capacity pass through as given, and the
    // group's status is returned.
    return GroupCall(i_group, 
        [&] { return EffectGroupOf(i_group)->GetPageTable(i_typeID, o_buffer, i_capacity, &Out(o_count)); });
}

int32_t DefineGenera(ZvGroup* i_group, uint32_t i_typeID, int32_t i_argument)
{
    return GroupCall(i_group, [&] {
        CEffectGroup* group = EffectGroupOf(i_group);
        // The type is looked up before the group's class is tested, so an unknown ID answers
        // kSpecNotFound even on a group that could not define genera.
        CEffectType* type = group->FindTypeByID(i_typeID);
        if (!type)
            return HostErr::kSpecNotFound;
        // Only a multi-shell group has DefineTDMGenera; any other effect group answers
        // kUnsupported.
        auto* multiShell = dynamic_cast<CMultiShellProcessGroup*>(group);
        if (!multiShell)
            return HostErr::kUnsupported;
        multiShell->DefineTDMGenera(type, i_argument);
        return 0;
    });
}

} // namespace

namespace zovud {

// LookupBundleEntry searches this table by name. The records are static because the returned table
// only points at them. The casts erase the signatures, so a caller must cast back to the exact
// type; changing an entry's parameters means changing that type too.
BundleEntryTable GroupEntryTable()
{
    static const BundleEntryRecord records[] = {
        {ZV_ENTRY_COUNT_TYPES, reinterpret_cast<void*>(&CountTypes)},
        {ZV_ENTRY_GET_TYPE_SPEC, reinterpret_cast<void*>(&GetTypeSpec)},
        {ZV_ENTRY_FIND_TYPE_INDEX_BY_SPEC, reinterpret_cast<void*>(&FindTypeIndexBySpec)},
        {ZV_ENTRY_FILL_PRODUCT_INFO, reinterpret_cast<void*>(&FillProductInfo)},
        {ZV_ENTRY_TYPE_REQUEST, reinterpret_cast<void*>(&TypeRequest)},
        {ZV_ENTRY_TYPE_GESTALT_REQUEST, reinterpret_cast<void*>(&TypeGestaltRequest)},
        {ZV_ENTRY_SET_GROUP_VALUE, reinterpret_cast<void*>(&SetGroupValue)},
        {ZV_ENTRY_GET_RESOURCE_ID_BASE, reinterpret_cast<void*>(&GetResourceIDBase)},
        {ZV_ENTRY_GET_PAGE_TABLE_SIZE, reinterpret_cast<void*>(&GetPageTableSize)},
        {ZV_ENTRY_GET_PAGE_TABLE, reinterpret_cast<void*>(&GetPageTable)},
        {ZV_ENTRY_DEFINE_GENERA, reinterpret_cast<void*>(&DefineGenera)},
    };
    return {records, sizeof records / sizeof records[0]};
}

} // namespace zovud
