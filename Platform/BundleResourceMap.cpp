/*
 * Reads resources straight from disk: Open checks once that the map folder exists and keeps only
 * its path, and Get loads the file anew on each call, caching nothing.
 */
#include "Platform/BundleResourceMap.h"

#include <filesystem>
#include <fstream>

#include "Platform/BundleResourceNames.h"

namespace zovud {

std::optional<BundleResourceMap> BundleResourceMap::Open(const BundleRef& i_bundle)
{
    // ResourceFolder() is empty here, so the appended "/ResourceMap" would name a folder at the
    // file system's root.
    if (i_bundle.root.empty())
        return std::nullopt;
    const std::string folder = i_bundle.ResourceFolder() + "/" + c_resourceMapFolder;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return std::nullopt;
    return BundleResourceMap(folder);
}

std::optional<std::vector<uint8_t>> BundleResourceMap::Get(uint32_t i_type, int16_t i_id) const
{
    const std::filesystem::path path = std::filesystem::path(m_folder) / ResourceFileName(i_type, i_id);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file passes and gives an empty vector, not nullopt.
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace zovud
