// Host entries of an offline process beyond its passes: pass mode,
// selection ranges, session folder, name suffix, busy query, file drops.
#include "HostABI/AudioSuiteEntries.h"
#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/CEffectProcessAS.h"
#include "HostLibrary/ProcessEntryCall.h"

namespace {

using namespace zovud;

// Common path of the entries below: RunProcessEntry supplies the process, the cast narrows it to
// CEffectProcessAS, and only then does the body run. An instance of another kind answers
// kUnsupported without its arguments being looked at. The lambda's return type is deduced from
// both returns, so a body must answer the same type as HostErr::kUnsupported.
template <typename Body>
int32_t OfflineCall(ZvProcess* i_process, Body&& i_body)
{
    return RunProcessEntry(i_process, [&](CEffectProcess& p) {
        auto* offline = dynamic_cast<CEffectProcessAS*>(&p);
        if (!offline)
            return HostErr::kUnsupported;
        return i_body(*offline);
    });
}

int32_t SetPassMode(ZvProcess* i_process, int32_t i_mode)
{
    return OfflineCall(i_process, [&](CEffectProcessAS& p) {
        p.SetPassMode(i_mode);
        return 0;
    });
}

int32_t InitOutputBounds(ZvProcess* i_process, const ZvConnectionRange* i_inputs, int32_t i_numInputs,
                         ZvConnectionRange* o_outputs, int32_t i_numOutputs)
{
    return OfflineCall(i_process, [&](CEffectProcessAS& p) {
        return p.ConnectSelection(i_inputs, i_numInputs, o_outputs, i_numOutputs);
    });
}

int32_t SetSessionFolder(ZvProcess* i_process, const char* i_path)
{
    // A null path is swapped for a literal, so SetSessionFolder is never handed a null pointer
    // from here.
    return OfflineCall(i_process, [&](CEffectProcessAS& p) { return p.SetSessionFolder(i_path ? i_path : ""); });
}

int32_t AppendNameSuffix(ZvProcess* i_process, char* io_name, int32_t i_capacity)
{
    return OfflineCall(i_process, [&](CEffectProcessAS& p) {
        // Runs inside the body, after the cast, so a process that is not offline answers
        // kUnsupported even when the buffer is bad as well.
        if (!io_name || i_capacity <= 0)
            return HostErr::kBadParam;
        return p.AppendNameSuffix(io_name, i_capacity);
    });
}

int32_t QueryBusy(ZvProcess* i_process, int32_t* o_code)
{
    return OfflineCall(i_process, [&](CEffectProcessAS& p) {
        // The busy code travels only through o_code. The entry's own answer is 0 whatever
        // QueryBusy returned, so a host must not read the status as the busy state.
        RequireOut(o_code) = p.QueryBusy();
        return 0;
    });
}

int32_t DragEnter(ZvProcess* i_process, int32_t* o_accept)
{
    return OfflineCall(i_process, [&](CEffectProcessAS& p) {
        // The out reference is taken before the process hears of the drag, so the pointer is dealt
        // with first. The flag starts as false, which makes the answer 0 when DragEnter leaves it
        // alone, and it is written out whatever the status is.
        int32_t& out = RequireOut(o_accept);
        bool accept = false;
        const int32_t status = p.DragEnter(&accept);
        out = accept ? 1 : 0;
        return status;
    });
}

int32_t DragFile(ZvProcess* i_process, int32_t i_code, const char* i_file, int32_t* o_accepted)
{
    return OfflineCall(i_process, [&](CEffectProcessAS& p) {
        // Same order as in DragEnter: out reference first, then the call, then the flag as 0 or 1.
        // A failing status still comes with a written o_accepted, so the host has to check both.
        int32_t& out = RequireOut(o_accepted);
        bool accepted = false;
        const int32_t status = p.DragFile(i_code, i_file, &accepted);
        out = accepted ? 1 : 0;
        return status;
    });
}

int32_t DragDrop(ZvProcess* i_process, int32_t i_first, int32_t i_second)
{
    return OfflineCall(i_process, [&](CEffectProcessAS& p) { return p.DragDrop(i_first, i_second); });
}

} // namespace

namespace zovud {

BundleEntryTable AudioSuiteEntryTable()
{
    // Static, so the records outlive the call that hands them out.
    static const BundleEntryRecord records[] = {
        {ZV_ENTRY_SET_PASS_MODE, reinterpret_cast<void*>(&SetPassMode)},
        {ZV_ENTRY_INIT_OUTPUT_BOUNDS, reinterpret_cast<void*>(&InitOutputBounds)},
        {ZV_ENTRY_SET_SESSION_FOLDER, reinterpret_cast<void*>(&SetSessionFolder)},
        {ZV_ENTRY_APPEND_NAME_SUFFIX, reinterpret_cast<void*>(&AppendNameSuffix)},
        {ZV_ENTRY_QUERY_BUSY, reinterpret_cast<void*>(&QueryBusy)},
        {ZV_ENTRY_DRAG_ENTER, reinterpret_cast<void*>(&DragEnter)},
        {ZV_ENTRY_DRAG_FILE, reinterpret_cast<void*>(&DragFile)},
        {ZV_ENTRY_DRAG_DROP, reinterpret_cast<void*>(&DragDrop)},
    };
    return {records, sizeof records / sizeof records[0]};
}

} // namespace zovud
