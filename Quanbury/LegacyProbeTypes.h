#pragma once
// Registration of the legacy probe's types, a test product on the older
// effects' bases (Effects/LegacyProbe). The registry adds them beside the
// test product's types, only for a host that asks for test types.
#include <cstdint>

class CEffectType;
class CQuanburyAvid;

// Adds the probe's stereo types "Legacy Probe": host-CPU 'lpR1' (its engine
// is its algorithm), host-CPU 'lpD1' (its own loop, with a delay) and
// DSP-card 'lpM1'.
int32_t AddLegacyProbeTypes(CQuanburyAvid& io_group);

// The genus of the probe's DSP-card type; other types are left alone.
void DefineLegacyProbeGenera(CEffectType* io_type);
