#pragma once
// A throw-away bundle folder for tests: <tmp>/<unique>/Contents/Resources,
// with or without a resource map, removed when the object goes.
#include <cstdint>
#include <string>

#include "Platform/BundleRef.h"

namespace testsupport {

class TempBundle {
public:
    explicit TempBundle(bool i_withResourceMap = true);
    ~TempBundle();
    TempBundle(const TempBundle&) = delete;
    TempBundle& operator=(const TempBundle&) = delete;

    const zovud::BundleRef& Ref() const { return m_ref; }
    // Writes a resource into the map (creating the map if needed).
    void AddResource(uint32_t i_type, int16_t i_id, const std::string& i_bytes) const;

private:
    zovud::BundleRef m_ref;
};

} // namespace testsupport
