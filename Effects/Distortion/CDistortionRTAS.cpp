/*
 * Builds the pedal's host-CPU process by passing its class to the shared legacy-process template.
 */
#include "Effects/Distortion/CDistortionRTAS.h"

#include "Effects/Legacy/CreateLegacyProcess.h"

CDistortionRTAS::CDistortionRTAS() = default;

CDistortionRTAS::~CDistortionRTAS() = default;

CEffectProcess* CreateDistortionRTASProcess()
{
    return CreateLegacyProcess<CDistortionRTAS>();
}
