#include "Effects/TapeDelay/CTapeDelayRTAS.h"

#include "Effects/Legacy/CreateLegacyProcess.h"

CTapeDelayRTAS::CTapeDelayRTAS() = default;

CTapeDelayRTAS::~CTapeDelayRTAS() = default;

CEffectProcess* CreateTapeDelayRTASProcess()
{
    return CreateLegacyProcess<CTapeDelayRTAS>();
}
