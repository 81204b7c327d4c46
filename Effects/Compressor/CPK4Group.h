#pragma once
// The compressor's product group: maker, product name and its plug-in
// types. Its DSP-card type's genus does not depend on the group's rate or
// the type's channels, so it is declared with the type.
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CGenusAdapter;

class CPK4Group : public CEffectGroupMuSh {
public:
    CPK4Group();
    // Defines the product's host-CPU and DSP-card types (the latter with its
    // genus) and hands each to the group's add-type operation.
    int32_t CreateEffectTypes() override;

    // The compressor's genus: four memory blocks on two chip families.
    static CGenusAdapter MakeGenus();
};
