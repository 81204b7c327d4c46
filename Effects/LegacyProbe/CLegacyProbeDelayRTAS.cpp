/*
 * Instantiates the shared factory for the delay-line probe, so a std::bad_alloc comes back as
 * null.
 */
#include "Effects/LegacyProbe/CLegacyProbeDelayRTAS.h"

#include "Effects/Legacy/CreateLegacyProcess.h"

CLegacyProbeDelayRTAS::CLegacyProbeDelayRTAS() = default;

CLegacyProbeDelayRTAS::~CLegacyProbeDelayRTAS() = default;

CEffectProcess* CreateLegacyProbeDelayRTASProcess()
{
    return CreateLegacyProcess<CLegacyProbeDelayRTAS>();
}
