#pragma once
// The mastering limiter's product group: maker, product name, its plug-in
// types and the DSP resources of its DSP-card type.
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CGenusAdapter;

class CMaximizerGroup : public CEffectGroupMuSh {
public:
    CMaximizerGroup();
    // Defines the product's host-CPU and DSP-card types and hands each to the
    // group's add-type operation.
    int32_t CreateEffectTypes() override;
    // The library's group initialisation, then the view kinds the editor's
    // layout strings name. (Within the bundle the bundle's own group
    // registers the kinds; this is the group's form as a bundle of its own.)
    int32_t Initialize() override;
    // Replaces the DSP-card type's genera by the limiter's one genus for the
    // group's sample rate; nothing for a null type or another kind.
    void DefineTDMGenera(CEffectType* i_type, int32_t i_argument) override;

    // The limiter's genus for a type of i_channels channels at a rate.
    static CGenusAdapter MakeGenus(int32_t i_channels, int32_t i_sampleRate);
};
