/*
 * Copies a bundle resource out with a NUL after it, or only reports the room that takes.
 */
#include "Common/XPlatform/BundleResource.h"

#include <cstring>

#include "Platform/BundleResourceMap.h"

uint32_t LoadBundleResource(void* o_buffer, size_t i_capacity, const zovud::BundleRef& i_bundle, int16_t i_id,
                            uint32_t i_type)
{
    const auto map = zovud::BundleResourceMap::Open(i_bundle);
    if (!map)
        return 0;
    const auto bytes = map->Get(i_type, i_id);
    if (!bytes || bytes->empty())
        return 1;
    const size_t size = bytes->size();
    // The answer is size + 1 in 32 bits; a size of UINT32_MAX would wrap to 0, the answer for an
    // unopened map.
    if (size >= UINT32_MAX)
        return 1;  // cannot be described by the answer; treat as unusable
    if (o_buffer && i_capacity >= size + 1) {
        std::memcpy(o_buffer, bytes->data(), size);
        static_cast<uint8_t*>(o_buffer)[size] = 0;
    }
    return uint32_t(size + 1);
}
