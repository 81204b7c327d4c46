/*
 * Finds the bundle by asking the dynamic linker which file holds this function's own address, then
 * climbing two folders from it.
 */
#include "Platform/BundleRef.h"

#include <dlfcn.h>
#include <filesystem>

namespace zovud {

BundleRef BundleOfThisCode()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&BundleOfThisCode), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code ec;
    std::filesystem::path file = std::filesystem::weakly_canonical(info.dli_fname, ec);
    if (ec)
        file = info.dli_fname;
    // For /a/X/Contents/Linux/x.so the climb passes Linux, then Contents, and the root is /a/X.
    const std::filesystem::path linuxDir = file.parent_path();
    const std::filesystem::path contents = linuxDir.parent_path();
    if (linuxDir.filename() != "Linux" || contents.filename() != "Contents")
        return {};
    return BundleRef{contents.parent_path().string()};
}

} // namespace zovud
