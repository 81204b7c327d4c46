#pragma once
// The sibilance reducer's product group: maker, product name and its plug-in types.
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CIxOrnelGroup : public CEffectGroupMuSh {
public:
    CIxOrnelGroup();
    // Defines the product's host-CPU and DSP-card types and hands each to the
    // group's add-type operation.
    int32_t CreateEffectTypes() override;
    // The DSP-card type's genus (903) at the group's sample rate.
    void DefineTDMGenera(CEffectType* i_type, int32_t i_argument) override;
};
