#pragma once
// The sibilance reducer's host-CPU process and its factory: the library's
// render reaches the algorithm's Process; the latency is half the kernel.
#include "Effects/Legacy/CLegacyRTAS.h"
#include "Effects/SibilanceReducer/CIxOrnelHost.h"
#include "HostABI/FourCC.h"

class CIxOrnelRTAS : public CLegacyAlgorithmRTAS<CIxOrnelHost> {
public:
    static constexpr uint32_t c_typeID = zovud::FourCC("ixR1");

    CIxOrnelRTAS();
    ~CIxOrnelRTAS() override;
};

// The type's factory: a new process as its CEffectProcess part, or null.
CEffectProcess* CreateIxOrnelRTASProcess();
