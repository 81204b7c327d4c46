#pragma once
// The bundle's side of a host idle tick that is not any instance's: its
// idle clients. Every idle path of the simulated host runs it once per tick
// before the instance's own idle.
#include <cstdint>

namespace hostsim {

class LoadedBundle;

// Answers the bundle's status (0 for a bundle without idle clients).
int32_t RunIdleClients(const LoadedBundle& i_bundle, uint32_t i_tick);

} // namespace hostsim
