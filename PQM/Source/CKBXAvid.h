#pragma once
// The drum tool's effect group: maker, product name and its one AudioSuite
// type.
#include <cstdint>

#include "HostLibrary/CEffectGroup.h"

class CKBXAvid : public CEffectGroup {
public:
    // The host's DSP-card type whose presence keeps the tool unregistered.
    static constexpr int32_t c_excludingCardType = 30;

    CKBXAvid();
    // Defines the tool's type and answers the add-type result; defines nothing
    // (and answers 0) when the host reports a DSP card of type 30.
    int32_t CreateEffectTypes() override;
    // The type's process factory: a new drum tool process.
    static CEffectProcess* CreateProcess();
};
