#pragma once
// The equaliser's cluster shell in the bundle's process group.
#include "Effects/Equaliser/CNB7Group.h"
#include "Quanbury/CClusterShellT.h"

class CNB7GroupCluster : public CClusterShellT<CNB7Group> {};
