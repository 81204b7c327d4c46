#include "Effects/LegacyProbe/CLegacyProbeRTAS.h"

#include <new>

CLegacyProbeRTAS::CLegacyProbeRTAS() = default;

CLegacyProbeRTAS::~CLegacyProbeRTAS() = default;

CEffectProcess* CreateLegacyProbeRTASProcess()
{
    return new (std::nothrow) CLegacyProbeRTAS();
}
