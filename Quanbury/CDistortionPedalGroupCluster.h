#pragma once
// The distortion pedal's cluster shell in the bundle's process group.
#include "Effects/Distortion/CDistortionPedalGroup.h"
#include "Quanbury/CClusterShellT.h"

class CDistortionPedalGroupCluster : public CClusterShellT<CDistortionPedalGroup> {};
