#pragma once
// The tape saturation's product group: maker, product name and its plug-in types.
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CTapeToneGroup : public CEffectGroupMuSh {
public:
    CTapeToneGroup();
    // Defines the product's host-CPU and DSP-card types and hands each to the
    // group's add-type operation.
    int32_t CreateEffectTypes() override;
};
