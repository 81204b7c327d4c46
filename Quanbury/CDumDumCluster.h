#pragma once
// The placeholder's cluster shell in the bundle's process group.
#include "Quanbury/CDumDum.h"
#include "Quanbury/CClusterShellT.h"

class CDumDumCluster : public CClusterShellT<CDumDum> {};
