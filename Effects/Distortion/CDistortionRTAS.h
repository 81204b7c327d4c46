#pragma once
// The distortion pedal's host-CPU process and its factory: the host part
// with the library's real-time process.
#include <cstdint>

#include "Effects/Distortion/CDistortionHost.h"
#include "Effects/Legacy/CLegacyRTAS.h"
#include "HostABI/FourCC.h"

class CDistortionRTAS : public CLegacyRTAS<CDistortionHost> {
public:
    static constexpr uint32_t c_typeID = zovud::FourCC("dpV3");
    static constexpr uint32_t c_productID = zovud::FourCC("qhzp");

    CDistortionRTAS();
    ~CDistortionRTAS() override;
};

CEffectProcess* CreateDistortionRTASProcess();
