#pragma once
// The mastering limiter's product group: maker, product name and its plug-in types.
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CMaximizerGroup : public CEffectGroupMuSh {
public:
    CMaximizerGroup();
    // Defines the product's host-CPU and DSP-card types and hands each to the
    // group's add-type operation.
    int32_t CreateEffectTypes() override;
};
