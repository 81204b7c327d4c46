/*
 * Supplies the factory that the group gives its host-CPU type; the processing itself is inherited
 * from CMaximizerHost.
 */
#include "Effects/Limiter/CMaximizerRtas_Stereo.h"

#include "Effects/Legacy/CreateLegacyProcess.h"

CMaximizerRtas_Stereo::CMaximizerRtas_Stereo() = default;

CMaximizerRtas_Stereo::~CMaximizerRtas_Stereo() = default;

CEffectProcess* CreateMaximizerRTASProcess()
{
    return CreateLegacyProcess<CMaximizerRtas_Stereo>();
}
