#pragma once
// The sibilance reducer's cluster shell in the bundle's process group.
#include "Effects/SibilanceReducer/CIxOrnelGroup.h"
#include "Quanbury/CClusterShellT.h"

class CIxOrnelGroupCluster : public CClusterShellT<CIxOrnelGroup> {};
