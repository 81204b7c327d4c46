#pragma once
// The DSP-card process base of the older effects that run on the host's DSP
// cards (the limiter and the sibilance reducer): a thin layer over the
// library's multi-shell process, adding nothing of its own.
#include "HostLibrary/CEffectProcessMuSh.h"

class CPlugInMuSh : public CEffectProcessMuSh {};
