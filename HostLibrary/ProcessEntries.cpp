// Host entries that make, run and delete plug-in instances. Each but the
// render runs inside the group's host critical section when the host asked
// for that.
#include <algorithm>
#include <cstring>
#include <vector>

#include "HostABI/ProcessEntries.h"
#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/CEffectProcessRTAS.h"
#include "HostLibrary/CHostCriticalSection.h"
#include "HostLibrary/CProcessGroup.h"
#include "HostLibrary/PlugInLibrary.h"

namespace {

using namespace zovud;

// Goes through GroupOfHandle to get the library's own class. It throws when no such group is live,
// so callers need no null test.
CProcessGroup* CurrentGroup()
{
    CProcessGroup* group = GroupOfHandle(reinterpret_cast<ZvGroup*>(GetPlugInGroup()));
    if (!group)
        throw CDAEError(HostErr::kNoGroup);
    return group;
}

// Only processes this group made and has not deleted are reached.
CEffectProcess* ProcessOf(ZvProcess* i_process)
{
    auto* process = reinterpret_cast<CEffectProcess*>(i_process);
    // The handle is only looked up among the group's processes until ownership is proved, so a
    // deleted or foreign pointer is refused without being dereferenced.
    if (!process || !CurrentGroup()->OwnsProcess(process))
        throw CDAEError(HostErr::kBadParam);
    return process;
}

// The body of an entry on one process, in the group's call section.
template <typename Body>
int32_t ProcessCall(ZvProcess* i_process, Body&& i_body)
{
    return GuardEntry([&]() -> int32_t {
        // The section is entered before the ownership test, so the test and the body run under the
        // same hold. The scope sits inside the guard, so a throwing body leaves the section before
        // the error becomes a code.
        CHostCriticalSectionScope scope(CurrentGroup()->GetCallSection());
        return i_body(*ProcessOf(i_process));
    });
}

int32_t CreateProcess(ZvGroup* i_group, int32_t i_typeIndex, ZvProcess** o_process)
{
    return GuardEntry([&] {
        // The output is tested first and then set to null, so each later failure, a throw
        // included, leaves the host with a null handle.
        if (!o_process)
            return HostErr::kBadParam;
        *o_process = nullptr;
        CProcessGroup* group = GroupOfHandle(i_group);
        if (!group)
            return HostErr::kNoGroup;
        // This entry has no process yet, so it cannot use ProcessCall and enters the section
        // itself, with the group from the host's handle.
        CHostCriticalSectionScope scope(group->GetCallSection());
        *o_process = reinterpret_cast<ZvProcess*>(group->CreateProcess(i_typeIndex));
        return 0;
    });
}

int32_t DestroyProcess(ZvProcess* i_process)
{
    // ProcessCall has already checked ownership, so a second destroy of the same handle answers
    // kBadParam, provided the group no longer owns it. The reference must not be used after this
    // call.
    return ProcessCall(i_process, [&](CEffectProcess& process) { return CurrentGroup()->DestroyProcess(&process); });
}

int32_t RenderProcess(ZvProcess* i_process, const float* const* i_inputs, int32_t i_numInputs,
                      float* const* o_outputs, int32_t i_numOutputs, int32_t i_frames)
{
    // The render path takes no lock: it runs outside the group's section.
    return GuardEntry([&] {
        // The ownership test still applies here. A process that offers no render interface answers
        // kUnsupported.
        CEffectProcessRTAS* rtas = ProcessOf(i_process)->AsRenderProcess();
        if (!rtas)
            return HostErr::kUnsupported;
        return rtas->Render(i_inputs, i_numInputs, o_outputs, i_numOutputs, i_frames);
    });
}

int32_t GetProcessChannels(ZvProcess* i_process, int32_t* o_inputs, int32_t* o_outputs)
{
    return ProcessCall(i_process, [&](CEffectProcess& process) {
        // Both pointers are tested before either is written, so a failing call leaves no
        // half-filled answer.
        if (!o_inputs || !o_outputs)
            return HostErr::kBadParam;
        *o_inputs = process.GetNumInputs();
        *o_outputs = process.GetNumOutputs();
        return 0;
    });
}

int32_t IdleProcess(ZvProcess* i_process, uint32_t i_tick)
{
    return ProcessCall(i_process, [&](CEffectProcess& process) {
        process.CallIdle(i_tick);
        return 0;
    });
}

int32_t GetProcessSampleRate(ZvProcess* i_process, int32_t* o_rate)
{
    return ProcessCall(i_process, [&](CEffectProcess& process) {
        Out(o_rate) = process.GetSampleRate();
        return 0;
    });
}

int32_t CountControls(ZvProcess* i_process, int32_t* o_count)
{
    return ProcessCall(i_process, [&](CEffectProcess& process) {
        // Resolved first, so a null pointer fails before the process is asked.
        int32_t& out = Out(o_count);
        // GetNumControls writes 16 bits, so it gets its own variable, which is widened afterwards.
        // On a failing status the host's count is left untouched.
        int16_t count = 0;
        const int32_t status = process.GetNumControls(&count);
        if (status == 0)
            out = count;
        return status;
    });
}

int32_t GetControlID(ZvProcess* i_process, int32_t i_number, uint32_t* o_id)
{
    return ProcessCall(i_process, [&](CEffectProcess& process) { return process.GetControlID(i_number, &Out(o_id)); });
}

int32_t GetAnnouncedControlIDs(ZvProcess* i_process, uint32_t* o_ids, int32_t i_capacity, int32_t* o_count)
{
    return ProcessCall(i_process, [&](CEffectProcess& process) {
        int32_t& count = Out(o_count);
        const std::vector<uint32_t>& ids = process.GetControlIDs();
        // The buffer is optional: a null one or a capacity of 0 just skips the copy, which lets a
        // host ask for the size first.
        if (o_ids && i_capacity > 0)
            std::copy_n(ids.begin(), std::min<size_t>(ids.size(), size_t(i_capacity)), o_ids);
        // Reports how many IDs exist, not how many were copied. With 10 IDs and a capacity of 4, 4
        // are written and the count is 10.
        count = int32_t(ids.size());
        return 0;
    });
}

int32_t SetMasterBypass(ZvProcess* i_process, int32_t i_number, int32_t* o_accepted)
{
    return ProcessCall(i_process, [&](CEffectProcess& process) {
        if (i_number < 0)
            return HostErr::kBadParam;
        // A refusal by the process is not an error: the status is still 0, and only o_accepted
        // tells the two outcomes apart.
        const bool accepted = process.SetMasterBypassControl(i_number);
        if (o_accepted)
            *o_accepted = accepted ? 1 : 0;
        return 0;
    });
}

int32_t CountMeters(ZvProcess* i_process, int32_t* o_count)
{
    return ProcessCall(i_process, [&](CEffectProcess& process) {
        Out(o_count) = process.GetNumMeters();
        return 0;
    });
}

int32_t GetMeterInfo(ZvProcess* i_process, int32_t i_index, char* o_name, int32_t i_capacity, int32_t* o_kind,
                     int32_t* o_flag)
{
    return ProcessCall(i_process, [&](CEffectProcess& process) {
        // The index is tested against the current meter count before the description is fetched by
        // reference.
        if (i_index < 0 || i_index >= process.GetNumMeters())
            return HostErr::kBadParam;
        const SMeterDescription& meter = process.GetMeterDescription(i_index);
        if (o_name && i_capacity > 0) {
            // One byte is kept for the NUL, so a 12-character name in a buffer of 8 is cut to 7
            // characters. The capacity test above keeps the subtraction from wrapping round.
            const size_t length = std::min(meter.m_name.size(), size_t(i_capacity) - 1);
            std::memcpy(o_name, meter.m_name.data(), length);
            o_name[length] = '\0';
        }
        // Kind and flag are each optional, so a host can ask for just one of the values.
        if (o_kind)
            *o_kind = meter.m_kind;
        if (o_flag)
            *o_flag = meter.m_flag;
        return 0;
    });
}

int32_t ReadMeters(ZvProcess* i_process, int32_t* o_values, int32_t* o_peaks, int32_t i_capacity)
{
    return ProcessCall(i_process, [&](CEffectProcess& process) {
        const int32_t count = process.GetNumMeters();
        // A negative capacity is refused before it could turn into a huge size_t below. Zero is
        // accepted and copies nothing.
        if (i_capacity < 0)
            return HostErr::kBadParam;
        // The process is given no capacity, so it fills vectors sized for all its meters. The host
        // then gets the part that fits, the same number of values and peaks.
        std::vector<int32_t> values(static_cast<size_t>(count));
        std::vector<int32_t> peaks(static_cast<size_t>(count));
        process.ReadMeters(values.data(), peaks.data());
        const size_t n = std::min<size_t>(size_t(count), size_t(i_capacity));
        if (o_values)
            std::copy_n(values.begin(), n, o_values);
        if (o_peaks)
            std::copy_n(peaks.begin(), n, o_peaks);
        return 0;
    });
}

int32_t SetSideChain(ZvProcess* i_process, int32_t i_connected)
{
    return ProcessCall(i_process, [&](CEffectProcess& process) {
        // A negative index marks a process without a side chain, and neither notification is sent
        // to it.
        if (process.GetSideChainIndex() < 0)
            return HostErr::kUnsupported;
        // Any non-zero value means connected. Each call passes the notification on, with no
        // comparison to the previous state here.
        if (i_connected)
            process.SideChainConnected();
        else
            process.SideChainDisconnected();
        return 0;
    });
}

} // namespace

namespace zovud {

// The static records outlive the call, as the returned table only points at them. Their count
// comes from the array's size, so a new entry needs just one new line. The signatures are lost in
// the cast to void*, so the host side must use the matching function type.
BundleEntryTable ProcessEntryTable()
{
    static const BundleEntryRecord records[] = {
        {ZV_ENTRY_CREATE_PROCESS, reinterpret_cast<void*>(&CreateProcess)},
        {ZV_ENTRY_DESTROY_PROCESS, reinterpret_cast<void*>(&DestroyProcess)},
        {ZV_ENTRY_RENDER_PROCESS, reinterpret_cast<void*>(&RenderProcess)},
        {ZV_ENTRY_GET_PROCESS_CHANNELS, reinterpret_cast<void*>(&GetProcessChannels)},
        {ZV_ENTRY_IDLE_PROCESS, reinterpret_cast<void*>(&IdleProcess)},
        {ZV_ENTRY_GET_PROCESS_SAMPLE_RATE, reinterpret_cast<void*>(&GetProcessSampleRate)},
        {ZV_ENTRY_COUNT_CONTROLS, reinterpret_cast<void*>(&CountControls)},
        {ZV_ENTRY_GET_CONTROL_ID, reinterpret_cast<void*>(&GetControlID)},
        {ZV_ENTRY_GET_ANNOUNCED_CONTROL_IDS, reinterpret_cast<void*>(&GetAnnouncedControlIDs)},
        {ZV_ENTRY_SET_MASTER_BYPASS, reinterpret_cast<void*>(&SetMasterBypass)},
        {ZV_ENTRY_COUNT_METERS, reinterpret_cast<void*>(&CountMeters)},
        {ZV_ENTRY_GET_METER_INFO, reinterpret_cast<void*>(&GetMeterInfo)},
        {ZV_ENTRY_READ_METERS, reinterpret_cast<void*>(&ReadMeters)},
        {ZV_ENTRY_SET_SIDE_CHAIN, reinterpret_cast<void*>(&SetSideChain)},
    };
    return {records, sizeof records / sizeof records[0]};
}

} // namespace zovud
