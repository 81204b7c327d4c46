#pragma once
// The legacy probe's host-CPU process of the own-loop kind and its factory.
#include "Effects/Legacy/CLegacyRTAS.h"
#include "Effects/LegacyProbe/CLegacyProbeDelayHost.h"
#include "HostABI/FourCC.h"

class CLegacyProbeDelayRTAS : public CLegacyRTAS<CLegacyProbeDelayHost> {
public:
    static constexpr uint32_t c_typeID = zovud::FourCC("lpD1");

    CLegacyProbeDelayRTAS();
    ~CLegacyProbeDelayRTAS() override;
};

CEffectProcess* CreateLegacyProbeDelayRTASProcess();
