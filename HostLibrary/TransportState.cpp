#include "HostLibrary/TransportState.h"

#include <vector>

#include "HostLibrary/CEffectProcess.h"
#include "HostLibrary/CProcessGroup.h"

namespace {
bool g_transportRunning = false;
} // namespace

bool TransportRunning()
{
    return g_transportRunning;
}

void ReportTransportState(CProcessGroup* io_group, bool i_running)
{
    g_transportRunning = i_running;
    if (!io_group)
        return;
    // A copy: a process's answer must not be able to disturb the walk.
    const std::vector<CEffectProcess*> processes = io_group->GetProcesses();
    for (CEffectProcess* process : processes)
        if (io_group->OwnsProcess(process))
            process->SetTransportState(i_running);
}
