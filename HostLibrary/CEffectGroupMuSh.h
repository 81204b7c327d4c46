#pragma once
// An effect group whose types include multi-shell DSP-card types.
#include "HostLibrary/CEffectGroup.h"
#include "HostLibrary/CMultiShellProcessGroup.h"

class CEffectGroupMuSh : public CEffectGroup, public CMultiShellProcessGroup {};
