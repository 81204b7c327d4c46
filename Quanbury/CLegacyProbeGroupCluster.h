#pragma once
// The legacy probe's cluster shell in the bundle's process group (a test
// product; see CTestTypes).
#include "Effects/LegacyProbe/CLegacyProbeGroup.h"
#include "Quanbury/CClusterShellT.h"

class CLegacyProbeGroupCluster : public CClusterShellT<CLegacyProbeGroup> {};
