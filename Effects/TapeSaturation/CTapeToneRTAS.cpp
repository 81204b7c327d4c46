/*
 * Defines the constructor, the destructor and a factory that hands construction to the
 * CreateLegacyProcess template.
 */
#include "Effects/TapeSaturation/CTapeToneRTAS.h"

#include "Effects/Legacy/CreateLegacyProcess.h"

CTapeToneRTAS::CTapeToneRTAS() = default;

CTapeToneRTAS::~CTapeToneRTAS() = default;

CEffectProcess* CreateTapeToneRTASProcess()
{
    return CreateLegacyProcess<CTapeToneRTAS>();
}
