#pragma once
// The tape delay's host-CPU process ('wqR1') and its factory.
#include <cstdint>

#include "Effects/Legacy/CLegacyRTAS.h"
#include "Effects/TapeDelay/CTapeDelayHost.h"

class CTapeDelayRTAS : public CLegacyAlgorithmRTAS<CTapeDelayHost> {
public:
    CTapeDelayRTAS();
    ~CTapeDelayRTAS() override;

    // The host starts playback: the algorithm's Reset, then the record path
    // where silence leaves it, so the saturation's biases record nothing.
    int32_t ResetSignal() override;
};

// A new host-CPU process as its CEffectProcess part, or null.
CEffectProcess* CreateTapeDelayRTASProcess();
