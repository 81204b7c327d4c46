/*
 * Holds the host-CPU process's constructor, destructor and factory; the processing comes from its
 * base classes.
 */
#include "Effects/SibilanceReducer/CIxOrnelRTAS.h"

#include "Effects/Legacy/CreateLegacyProcess.h"

CIxOrnelRTAS::CIxOrnelRTAS() = default;

CIxOrnelRTAS::~CIxOrnelRTAS() = default;

CEffectProcess* CreateIxOrnelRTASProcess()
{
    return CreateLegacyProcess<CIxOrnelRTAS>();
}
