#pragma once
// The legacy probe's host-CPU process (its algorithm kind) and its factory.
#include "Effects/Legacy/CLegacyRTAS.h"
#include "Effects/LegacyProbe/CLegacyProbeHost.h"
#include "HostABI/FourCC.h"

class CLegacyProbeRTAS : public CLegacyAlgorithmRTAS<CLegacyProbeHost> {
public:
    static constexpr uint32_t c_typeID = zovud::FourCC("lpR1");
    static constexpr uint32_t c_productID = zovud::FourCC("lprb");

    CLegacyProbeRTAS();
    ~CLegacyProbeRTAS() override;
};

// The type's factory: a new process as its CEffectProcess part, or null.
CEffectProcess* CreateLegacyProbeRTASProcess();
