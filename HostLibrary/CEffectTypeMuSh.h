#pragma once
// A DSP-card multi-shell plug-in type.
#include "HostLibrary/CEffectType.h"

class CEffectTypeMuSh : public CEffectType {
public:
    CEffectTypeMuSh(uint32_t i_typeID, uint32_t i_productID, uint32_t i_category)
        : CEffectType(e_kindDSPCard, i_typeID, i_productID, i_category)
    {
    }
};
