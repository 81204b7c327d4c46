#pragma once
// The three-band equaliser's product group: maker, product name, its plug-in
// types and the DSP resources of its DSP-card type.
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CGenusAdapter;

class CNB7Group : public CEffectGroupMuSh {
public:
    CNB7Group();
    // Defines the product's host-CPU and DSP-card types and hands each to the
    // group's add-type operation.
    int32_t CreateEffectTypes() override;
    // Replaces the DSP-card type's genera by the equaliser's one genus;
    // nothing for a null type or one that is not a DSP-card type.
    void DefineTDMGenera(CEffectType* i_type, int32_t i_argument) override;

    // The equaliser's genus for a type of i_channels channels.
    static CGenusAdapter MakeGenus(int32_t i_channels);
};
