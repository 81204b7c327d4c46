#pragma once
// The placeholder family "Kelvoy Thank You": one host-CPU pass-through type
// offered for three-channel tracks.
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CEffectProcess;

class CDumDum : public CEffectGroupMuSh {
public:
    CDumDum();
    int32_t CreateEffectTypes() override;

    // The type's process factory: a new CDumDumRTAS.
    static CEffectProcess* CreateProcess();
};
