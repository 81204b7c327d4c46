/*
 * Copies an instance's triggers out of the bundle in two calls, the first for the count and the
 * second for the entries.
 */
#include "HostSim/DrumTriggers.h"

#include "HostSim/HostError.h"
#include "HostSim/Instance.h"
#include "HostSim/LoadedBundle.h"

namespace hostsim {

std::vector<ZvDrumTrigger> ReadDrumTriggers(const Instance& i_instance)
{
    const auto get = i_instance.Bundle().Require<ZvGetDrumTriggersFn>(ZV_ENTRY_GET_DRUM_TRIGGERS);
    int32_t count = 0;
    Check(get(i_instance.Handle(), nullptr, 0, &count), "reading the triggers");
    std::vector<ZvDrumTrigger> triggers(size_t(count > 0 ? count : 0));
    int32_t filled = 0;
    Check(get(i_instance.Handle(), triggers.data(), int32_t(triggers.size()), &filled), "reading the triggers");
    // The second call may report fewer entries than the first; the unfilled tail is cut off, and a
    // negative count becomes empty.
    if (filled < int32_t(triggers.size()))
        triggers.resize(size_t(filled > 0 ? filled : 0));
    return triggers;
}

} // namespace hostsim
