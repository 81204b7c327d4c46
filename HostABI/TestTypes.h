#pragma once
// A host query for the development build's test types. Only a host that
// answers 1 sees them; every other host (the command-line host included,
// unless asked) sees exactly the published types.
#include <cstdint>

extern "C" {

typedef int32_t (*ZvOfferTestTypesFn)(void* i_hostContext);

#define ZV_SERVICE_OFFER_TEST_TYPES "Host.OfferTestTypes"
}
