/*
 * Gives derived groups a default, so overriding DefineTDMGenera is optional.
 */
#include "HostLibrary/CMultiShellProcessGroup.h"

void CMultiShellProcessGroup::DefineTDMGenera(CEffectType*, int32_t) {}
