#pragma once
// The distortion pedal's product group: maker, product name, its plug-in
// types and the DSP resources of its DSP-card type.
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CGenusAdapter;

class CDistortionPedalGroup : public CEffectGroupMuSh {
public:
    CDistortionPedalGroup();
    // Defines the product's host-CPU and DSP-card types and hands each to the
    // group's add-type operation.
    int32_t CreateEffectTypes() override;
    // The library's group initialisation, then the view kinds the editor's
    // layout strings name. (Within the bundle the bundle's own group
    // registers the kinds; this is the group's form as a bundle of its own.)
    int32_t Initialize() override;
    // Replaces the DSP-card type's genera by the pedal's genus for the
    // group's sample rate; nothing for a null type or one of another kind. A
    // rate the library does not know leaves the type's genera as they were.
    void DefineTDMGenera(CEffectType* i_type, int32_t i_argument) override;

    // The pedal's genus for a sample-rate class (0: 48 kHz, 1: 96, 2: 192).
    static CGenusAdapter MakeGenus(int32_t i_rateClass);
};
