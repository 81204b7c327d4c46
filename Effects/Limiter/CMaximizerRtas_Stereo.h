#pragma once
// The limiter's host-CPU process (two channels in and out) and its factory.
#include "Effects/Legacy/CLegacyRTAS.h"
#include "Effects/Limiter/CMaximizerHost.h"
#include "HostABI/FourCC.h"

class CMaximizerRtas_Stereo : public CLegacyRTAS<CMaximizerHost> {
public:
    static constexpr uint32_t c_typeID = zovud::FourCC("qj2R");

    CMaximizerRtas_Stereo();
    ~CMaximizerRtas_Stereo() override;
};

CEffectProcess* CreateMaximizerRTASProcess();
