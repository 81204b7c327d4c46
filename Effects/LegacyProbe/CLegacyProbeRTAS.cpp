/*
 * Gives the host-CPU process its out-of-line constructor and destructor and creates it through
 * CreateLegacyProcess.
 */
#include "Effects/LegacyProbe/CLegacyProbeRTAS.h"

#include "Effects/Legacy/CreateLegacyProcess.h"

CLegacyProbeRTAS::CLegacyProbeRTAS() = default;

CLegacyProbeRTAS::~CLegacyProbeRTAS() = default;

CEffectProcess* CreateLegacyProbeRTASProcess()
{
    return CreateLegacyProcess<CLegacyProbeRTAS>();
}
