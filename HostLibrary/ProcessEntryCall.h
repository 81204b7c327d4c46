#pragma once
// How an entry on one process runs: guarded (errors become host codes), on a
// process this group made and has not deleted, inside the group's call
// section when the host asked for one.
#include "HostABI/ProcessEntries.h"
#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectProcess.h"
#include "HostLibrary/CHostCriticalSection.h"
#include "HostLibrary/CProcessGroup.h"
#include "HostLibrary/PlugInLibrary.h"

namespace zovud {

inline CProcessGroup& CurrentProcessGroup()
{
    CProcessGroup* group = GroupOfHandle(reinterpret_cast<ZvGroup*>(GetPlugInGroup()));
    if (!group)
        throw CDAEError(HostErr::kNoGroup);
    return *group;
}

template <typename Body>
int32_t RunProcessEntry(ZvProcess* i_process, Body&& i_body)
{
    return GuardEntry([&]() -> int32_t {
        CProcessGroup& group = CurrentProcessGroup();
        CHostCriticalSectionScope scope(group.GetCallSection());
        auto* process = reinterpret_cast<CEffectProcess*>(i_process);
        if (!process || !group.OwnsProcess(process))
            throw CDAEError(HostErr::kBadParam);
        return i_body(*process);
    });
}

template <typename T>
T& RequireOut(T* i_pointer)
{
    if (!i_pointer)
        throw CDAEError(HostErr::kBadParam);
    return *i_pointer;
}

} // namespace zovud
