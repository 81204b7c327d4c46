#pragma once
// The compressor's cluster shell in the bundle's process group.
#include "Effects/Compressor/CPK4Group.h"
#include "Quanbury/CClusterShellT.h"

class CPK4GroupCluster : public CClusterShellT<CPK4Group> {};
