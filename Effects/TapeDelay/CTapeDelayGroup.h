#pragma once
// The tape delay's product group: maker, product name and its plug-in types.
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CTapeDelayGroup : public CEffectGroupMuSh {
public:
    CTapeDelayGroup();
    // Defines the product's host-CPU and DSP-card types and hands each to the
    // group's add-type operation.
    int32_t CreateEffectTypes() override;
    // The library's group initialisation, then the view kinds the editor's
    // layout strings name. (Within the bundle the bundle's own group
    // registers the kinds; this is the group's form as a bundle of its own.)
    int32_t Initialize() override;
    // The DSP-card type's genus for the group's sample rate.
    void DefineTDMGenera(CEffectType* i_type, int32_t i_argument) override;
};
