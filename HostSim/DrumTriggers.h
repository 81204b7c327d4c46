#pragma once
// The drum tool's trigger list as its window shows it, read from an
// instance through the bundle (HostABI/DrumToolEntries.h).
#include <vector>

#include "HostABI/DrumToolEntries.h"

namespace hostsim {

class Instance;

// In position order; throws HostError for an instance of another type.
std::vector<ZvDrumTrigger> ReadDrumTriggers(const Instance& i_instance);

} // namespace hostsim
