#pragma once
// The drum tool's cluster shell in the bundle's process group.
#include "PQM/Source/CKBXAvid.h"
#include "Quanbury/CClusterShellT.h"

class CKBXAvidCluster : public CClusterShellT<CKBXAvid> {};
