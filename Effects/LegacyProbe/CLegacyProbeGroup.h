#pragma once
// The legacy probe: a small older-style effect that exists only for the
// tests. It stands on the legacy effect base exactly as the older effects do
// (effect process class, host part, host-CPU process, factory), with one
// continuous and one list control, so that the base's control access, its
// settings chunk and its render path can be driven through the loaded bundle.
// It is published only when the tests ask for it (CTestTypes).
#include <cstdint>

#include "HostLibrary/CEffectGroupMuSh.h"

class CLegacyProbeGroup : public CEffectGroupMuSh {
public:
    static constexpr const char* c_typeName = "Legacy Probe";

    CLegacyProbeGroup();
    // One host-CPU stereo type.
    int32_t CreateEffectTypes() override;
};
