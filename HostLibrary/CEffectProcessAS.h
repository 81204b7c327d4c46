#pragma once
// An AudioSuite (offline) process; its passes over a selection come later.
#include "HostLibrary/CEffectProcess.h"

class CEffectProcessAS : public virtual CEffectProcess {};
