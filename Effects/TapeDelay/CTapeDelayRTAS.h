#pragma once
// The tape delay's host-CPU process ('wqR1') and its factory.
#include "Effects/Legacy/CLegacyRTAS.h"
#include "Effects/TapeDelay/CTapeDelayHost.h"

class CTapeDelayRTAS : public CLegacyAlgorithmRTAS<CTapeDelayHost> {
public:
    CTapeDelayRTAS();
    ~CTapeDelayRTAS() override;
};

// A new host-CPU process as its CEffectProcess part, or null.
CEffectProcess* CreateTapeDelayRTASProcess();
