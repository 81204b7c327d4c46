#pragma once
// The tape saturation's cluster shell in the bundle's process group.
#include "Effects/TapeSaturation/CTapeToneGroup.h"
#include "Quanbury/CClusterShellT.h"

class CTapeToneGroupCluster : public CClusterShellT<CTapeToneGroup> {};
