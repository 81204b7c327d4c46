/*
 * Builds the host-CPU process and settles the record path after the base reset, passing the base's
 * status back unchanged.
 */
#include "Effects/TapeDelay/CTapeDelayRTAS.h"

#include "Effects/Legacy/CreateLegacyProcess.h"

CTapeDelayRTAS::CTapeDelayRTAS() = default;

CTapeDelayRTAS::~CTapeDelayRTAS() = default;

int32_t CTapeDelayRTAS::ResetSignal()
{
    const int32_t status = CLegacyAlgorithmRTAS<CTapeDelayHost>::ResetSignal();
    SettleRecordPath();
    return status;
}

CEffectProcess* CreateTapeDelayRTASProcess()
{
    return CreateLegacyProcess<CTapeDelayRTAS>();
}
