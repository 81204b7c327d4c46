/*
 * Looks the host's token service up on each call and forwards the record to it, returning the
 * service's own status.
 */
#include "HostLibrary/FicSDSDispatchToken.h"

#include "HostABI/TokenServices.h"
#include "HostLibrary/CDAEError.h"
#include "Platform/HostServices.h"

int32_t FicSDSDispatchToken(const void* i_process, const void* i_record, int32_t i_length)
{
    // Tested before the lookup, so a missing host and a missing service give different codes.
    if (!zovud::GetHostInterface())
        return HostErr::kNoEngine;
    const auto dispatch = zovud::FindHostService<ZvDispatchTokenFn>(ZV_SERVICE_DISPATCH_TOKEN);
    if (!dispatch)
        return HostErr::kNoEntry;
    return int32_t(dispatch(zovud::HostContext(), i_process, i_record, i_length));
}

bool HostHasTokenServer()
{
    return zovud::GetHostInterface() && zovud::FindHostService<ZvDispatchTokenFn>(ZV_SERVICE_DISPATCH_TOKEN);
}
