#pragma once
// The bundle's resource map: typed, numbered resources kept as files in the
// bundle's resource folder (layout in BundleResourceNames.h). Opening fails
// when the bundle has no resource map at all.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/BundleRef.h"

namespace zovud {

class BundleResourceMap {
public:
    // The map of the bundle, or nothing when it cannot be opened.
    static std::optional<BundleResourceMap> Open(const BundleRef& i_bundle);

    // The resource's bytes, or nothing when the map holds no such resource.
    std::optional<std::vector<uint8_t>> Get(uint32_t i_type, int16_t i_id) const;

    const std::string& Folder() const { return m_folder; }

private:
    explicit BundleResourceMap(std::string i_folder) : m_folder(std::move(i_folder)) {}
    std::string m_folder;
};

} // namespace zovud
