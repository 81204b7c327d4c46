#pragma once
// A group of multi-shell DSP-card types: the host asks it to declare a DSP-card
// type's genera (its DSP resources) through DefineTDMGenera.
#include "HostLibrary/CDSPProcessGroup.h"

class CEffectType;

class CMultiShellProcessGroup : public virtual CDSPProcessGroup {
public:
    // Declares the DSP resources of one DSP-card type; the library's own does
    // nothing.
    virtual void DefineTDMGenera(CEffectType* i_type, int32_t i_argument);
};
