#pragma once
// The mastering limiter's cluster shell in the bundle's process group.
#include "Effects/Limiter/CMaximizerGroup.h"
#include "Quanbury/CClusterShellT.h"

class CMaximizerGroupCluster : public CClusterShellT<CMaximizerGroup> {};
