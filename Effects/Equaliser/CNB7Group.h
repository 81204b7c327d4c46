#pragma once
// The three-band equaliser's product group: maker, product name and its plug-in types.
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CNB7Group : public CEffectGroupMuSh {
public:
    CNB7Group();
    // Defines the product's host-CPU and DSP-card types and hands each to the
    // group's add-type operation.
    int32_t CreateEffectTypes() override;
};
