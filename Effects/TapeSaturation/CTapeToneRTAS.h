/*
 * Joins the CTapeToneHost engine to the CLegacyRTAS wrapper, adding just two identifying codes and
 * construction; all other behaviour is inherited from that base.
 */
#pragma once
// The tape saturation's host-CPU process and its factory.
#include <cstdint>

#include "Effects/Legacy/CLegacyRTAS.h"
#include "Effects/TapeSaturation/CTapeToneHost.h"
#include "HostABI/FourCC.h"

class CTapeToneRTAS : public CLegacyRTAS<CTapeToneHost> {
public:
    static constexpr uint32_t c_typeID = zovud::FourCC("satA");
    static constexpr uint32_t c_productID = zovud::FourCC("satr");

    CTapeToneRTAS();
    ~CTapeToneRTAS() override;
};

CEffectProcess* CreateTapeToneRTASProcess();
