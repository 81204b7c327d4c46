/*
 * Looks the entry up with Find on each tick, so a bundle lacking it counts as success.
 */
#include "HostSim/IdleClients.h"

#include "HostABI/LibraryEntries.h"
#include "HostSim/LoadedBundle.h"

namespace hostsim {

int32_t RunIdleClients(const LoadedBundle& i_bundle, uint32_t i_tick)
{
    const auto run = i_bundle.Find<ZvRunIdleClientsFn>(ZV_ENTRY_RUN_IDLE_CLIENTS);
    return run ? run(i_tick) : 0;
}

} // namespace hostsim
