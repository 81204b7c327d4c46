/*
 * Fixes the process kind to AudioSuite and leaves all storage and checks to CEffectType.
 */
#pragma once
// An AudioSuite (offline) plug-in type.
#include "HostLibrary/CEffectType.h"

class CEffectTypeAS : public CEffectType {
public:
    CEffectTypeAS(uint32_t i_typeID, uint32_t i_productID, uint32_t i_category)
        : CEffectType(e_kindAudioSuite, i_typeID, i_productID, i_category)
    {
    }
};
