#pragma once
// A multi-shell DSP-card process; its DSP memory writes come later.
#include "HostLibrary/CEffectProcess.h"

class CEffectProcessMuSh : public virtual CEffectProcess {};
