#pragma once
// Registration of the legacy probe's type, a test product on the older
// effects' base (Effects/LegacyProbe). The registry adds it beside the test
// product's types, only for a host that asks for test types.
#include <cstdint>

class CQuanburyAvid;

// Adds the probe's stereo host-CPU type "Legacy Probe" ('lpR1').
int32_t AddLegacyProbeTypes(CQuanburyAvid& io_group);
