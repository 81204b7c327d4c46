#pragma once
// The compressor's product group: maker, product name and its plug-in types.
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CPK4Group : public CEffectGroupMuSh {
public:
    CPK4Group();
    // Defines the product's host-CPU and DSP-card types and hands each to the
    // group's add-type operation.
    int32_t CreateEffectTypes() override;
};
