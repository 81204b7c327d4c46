// Host entries that make, run and delete plug-in instances.
#include "HostABI/ProcessEntries.h"
#include "HostLibrary/BundleEntryTable.h"
#include "HostLibrary/CEffectProcessRTAS.h"
#include "HostLibrary/CProcessGroup.h"
#include "HostLibrary/PlugInLibrary.h"

namespace {

using namespace zovud;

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
    if (!process || !CurrentGroup()->OwnsProcess(process))
        throw CDAEError(HostErr::kBadParam);
    return process;
}

int32_t CreateProcess(ZvGroup* i_group, int32_t i_typeIndex, ZvProcess** o_process)
{
    return GuardEntry([&] {
        if (!o_process)
            return HostErr::kBadParam;
        *o_process = nullptr;
        CProcessGroup* group = GroupOfHandle(i_group);
        if (!group)
            return HostErr::kNoGroup;
        *o_process = reinterpret_cast<ZvProcess*>(group->CreateProcess(i_typeIndex));
        return 0;
    });
}

int32_t DestroyProcess(ZvProcess* i_process)
{
    return GuardEntry([&] { return CurrentGroup()->DestroyProcess(ProcessOf(i_process)); });
}

int32_t RenderProcess(ZvProcess* i_process, const float* const* i_inputs, int32_t i_numInputs,
                      float* const* o_outputs, int32_t i_numOutputs, int32_t i_frames)
{
    return GuardEntry([&] {
        auto* process = dynamic_cast<CEffectProcessRTAS*>(ProcessOf(i_process));
        if (!process)
            return HostErr::kUnsupported;
        return process->Render(i_inputs, i_numInputs, o_outputs, i_numOutputs, i_frames);
    });
}

int32_t GetProcessChannels(ZvProcess* i_process, int32_t* o_inputs, int32_t* o_outputs)
{
    return GuardEntry([&] {
        if (!o_inputs || !o_outputs)
            return HostErr::kBadParam;
        const CEffectProcess* process = ProcessOf(i_process);
        *o_inputs = process->GetNumInputs();
        *o_outputs = process->GetNumOutputs();
        return 0;
    });
}

} // namespace

namespace zovud {

BundleEntryTable ProcessEntryTable()
{
    static const BundleEntryRecord records[] = {
        {ZV_ENTRY_CREATE_PROCESS, reinterpret_cast<void*>(&CreateProcess)},
        {ZV_ENTRY_DESTROY_PROCESS, reinterpret_cast<void*>(&DestroyProcess)},
        {ZV_ENTRY_RENDER_PROCESS, reinterpret_cast<void*>(&RenderProcess)},
        {ZV_ENTRY_GET_PROCESS_CHANNELS, reinterpret_cast<void*>(&GetProcessChannels)},
    };
    return {records, sizeof records / sizeof records[0]};
}

} // namespace zovud
