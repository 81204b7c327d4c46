#pragma once
// The tape delay's cluster shell in the bundle's process group.
#include "Effects/TapeDelay/CTapeDelayGroup.h"
#include "Quanbury/CClusterShellT.h"

class CTapeDelayGroupCluster : public CClusterShellT<CTapeDelayGroup> {};
