/*
 * Answers a single selector; the null check comes first, so a null response is refused whatever
 * the selector.
 */
#include "Platform/Gestalt.h"

namespace zovud {

int32_t Gestalt(uint32_t selector, int32_t* response)
{
    if (response == nullptr)
        return kGestaltUndefinedSelector;
    if (selector == kGestaltSystemVersion) {
        *response = kPlatformSystemVersion;
        return kGestaltNoError;
    }
    return kGestaltUndefinedSelector;
}

} // namespace zovud
