/*
 * Creates a bundle folder tree under the system's temporary directory, fills its resource map with
 * files on request, and deletes the whole tree on destruction.
 */
#include "Support/TempBundle.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "Platform/BundleResourceNames.h"

namespace testsupport {

namespace {
std::atomic<int> s_counter{0};
}

TempBundle::TempBundle(bool i_withResourceMap)
{
    // The process id separates concurrent test runs and the counter separates objects within one
    // run; remove_all clears leftovers from an earlier process with the same id.
    const auto root = std::filesystem::temp_directory_path() /
                      ("zovud-bundle-" + std::to_string(getpid()) + "-" + std::to_string(s_counter++));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Contents" / "Resources");
    m_ref.root = root.string();
    if (i_withResourceMap)
        std::filesystem::create_directories(std::filesystem::path(m_ref.ResourceFolder()) / zovud::c_resourceMapFolder);
}

TempBundle::~TempBundle()
{
    // The error_code overload reports failure without a filesystem exception, which would end the
    // program if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_ref.root, ec);
}

void TempBundle::AddResource(uint32_t i_type, int16_t i_id, const std::string& i_bytes) const
{
    const auto map = std::filesystem::path(m_ref.ResourceFolder()) / zovud::c_resourceMapFolder;
    std::filesystem::create_directories(map);
    std::ofstream out(map / zovud::ResourceFileName(i_type, i_id), std::ios::binary);
    out << i_bytes;
    if (!out)
        throw std::runtime_error("cannot write test resource");
}

} // namespace testsupport
