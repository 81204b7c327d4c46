/*
 * Fixes the process kind to host CPU; identifiers pass through and CEffectType does the rest.
 */
#pragma once
// A host-CPU real-time plug-in type.
#include "HostLibrary/CEffectType.h"

class CEffectTypeRTAS : public CEffectType {
public:
    CEffectTypeRTAS(uint32_t i_typeID, uint32_t i_productID, uint32_t i_category)
        : CEffectType(e_kindHostCPU, i_typeID, i_productID, i_category)
    {
    }
};
