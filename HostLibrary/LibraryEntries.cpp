// Host entries of the engine beyond one process's audio and controls: idle
// clients, the transport, an instance's clip indicator.
#include <algorithm>
#include <vector>

#include "HostABI/LibraryEntries.h"
#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/CFicIdleClient.h"
#include "HostLibrary/ProcessEntryCall.h"
#include "HostLibrary/TransportState.h"

namespace {

using namespace zovud;

// The body of a bundle-wide entry, in the group's call section.
template <typename Body>
int32_t GroupCall(Body&& i_body)
{
    // These entries carry no group handle, so the live group is used. With none,
    // CurrentProcessGroup throws kNoGroup before any section is entered, and the body can rely on
    // its reference.
    return GuardEntry([&]() -> int32_t {
        CProcessGroup& group = CurrentProcessGroup();
        CHostCriticalSectionScope scope(group.GetCallSection());
        return i_body(group);
    });
}

// The argument is unnamed because nothing here uses it; it only keeps the entry's signature.
int32_t RunIdleClientsEntry(uint32_t)
{
    return GroupCall([](CProcessGroup&) {
        RunIdleClients();
        return 0;
    });
}

int32_t CountIdleClientsEntry(int32_t* o_count)
{
    return GroupCall([&](CProcessGroup&) {
        Out(o_count) = CountIdleClients();
        return 0;
    });
}

int32_t SetTransportStateEntry(int32_t i_running)
{
    return GroupCall([&](CProcessGroup& group) {
        // Any non-zero value counts as running.
        ReportTransportState(&group, i_running != 0);
        return 0;
    });
}

int32_t ReadMeterClips(ZvProcess* i_process, char* o_clips, int32_t i_capacity, int32_t* o_clipFlag)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& process) {
        // Zero capacity is allowed, so a host can ask for the clip flag alone.
        if (i_capacity < 0)
            return HostErr::kBadParam;
        if (o_clips && i_capacity > 0) {
            // CopyLastMeterClips is given no capacity, so it writes into a vector sized for all
            // the meters and only the part that fits goes to the host. With 4 meters and a
            // capacity of 2, the first 2 clips are copied.
            std::vector<char> clips(size_t(process.GetNumMeters()));
            process.CopyLastMeterClips(clips.data());
            std::copy_n(clips.begin(), std::min<size_t>(clips.size(), size_t(i_capacity)), o_clips);
        }
        // Optional output: a null pointer skips it without an error.
        if (o_clipFlag)
            *o_clipFlag = process.GetClipFlag() ? 1 : 0;
        return 0;
    });
}

int32_t ClearClipEntry(ZvProcess* i_process)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& process) { return process.ClearClip(); });
}

} // namespace

namespace zovud {

// The records are static, so the pointer in the returned table stays valid after the call. An
// entry left out of this list cannot be found by LookupBundleEntry.
BundleEntryTable LibraryEntryTable()
{
    static const BundleEntryRecord records[] = {
        {ZV_ENTRY_RUN_IDLE_CLIENTS, reinterpret_cast<void*>(&RunIdleClientsEntry)},
        {ZV_ENTRY_COUNT_IDLE_CLIENTS, reinterpret_cast<void*>(&CountIdleClientsEntry)},
        {ZV_ENTRY_SET_TRANSPORT_STATE, reinterpret_cast<void*>(&SetTransportStateEntry)},
        {ZV_ENTRY_READ_METER_CLIPS, reinterpret_cast<void*>(&ReadMeterClips)},
        {ZV_ENTRY_CLEAR_CLIP, reinterpret_cast<void*>(&ClearClipEntry)},
    };
    return {records, sizeof records / sizeof records[0]};
}

} // namespace zovud
