/*
 * Opens a bundle library from disk, or takes the two entries of a linked one, and hands it the
 * host's service interface in exchange for m_interface. Later calls resolve entry names through
 * that interface's lookup, with the answers cached in m_found under m_foundLock. Destruction calls
 * the close entry before dlclose, because the entry's code lives in the library being unloaded.
 */
#include "HostSim/LoadedBundle.h"

#include <dlfcn.h>
#include <filesystem>

#include "HostSim/HostError.h"

namespace hostsim {

std::string LoadedBundle::LibraryPath(const std::string& i_bundlePath)
{
    return (std::filesystem::path(i_bundlePath) / "Contents" / "Linux" / "KelvoyZovud.so").string();
}

LoadedBundle::LoadedBundle(const std::string& i_bundlePath, std::shared_ptr<ServiceTable> i_services)
    : m_services(std::move(i_services))
{
    const std::string library = LibraryPath(i_bundlePath);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(library, ec))
        throw HostError("no bundle at " + i_bundlePath + " (missing " + library + ")");
    // RTLD_NOW resolves the library's symbols here, so an unresolved function fails the load
    // instead of a later call.
    m_handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        throw HostError("cannot load " + library + ": " + (why ? why : "unknown reason"));
    }
    auto open = reinterpret_cast<ZvNewPlugInFn>(dlsym(m_handle, ZV_ENTRY_NEW_PLUGIN));
    m_close = reinterpret_cast<ZvClosePlugInFn>(dlsym(m_handle, ZV_ENTRY_CLOSE_PLUGIN));
    if (!open || !m_close) {
        // A constructor that throws never runs the destructor, so the library is closed by hand
        // here and after a failed open.
        dlclose(m_handle);
        throw HostError(library + " is not a plug-in bundle (no " ZV_ENTRY_NEW_PLUGIN "/" ZV_ENTRY_CLOSE_PLUGIN ")");
    }
    ZvHostInterface host = m_services->Interface();
    const int32_t status = open(&host, &m_interface);
    if (status != 0 || !m_interface.lookup) {
        dlclose(m_handle);
        throw HostError("the bundle failed to open: " + DescribeHostCode(status), status);
    }
}

LoadedBundle::LoadedBundle(ZvNewPlugInFn i_open, ZvClosePlugInFn i_close, std::shared_ptr<ServiceTable> i_services)
    : m_services(std::move(i_services))
{
    if (!i_open || !i_close)
        throw HostError("a linked bundle needs both entries");
    ZvHostInterface host = m_services->Interface();
    const int32_t status = i_open(&host, &m_interface);
    if (status != 0 || !m_interface.lookup)
        throw HostError("the bundle failed to open: " + DescribeHostCode(status), status);
    // m_handle stays null for a linked bundle, so destruction calls the close entry and skips
    // dlclose.
    m_close = i_close;
}

LoadedBundle::~LoadedBundle()
{
    if (m_close)
        m_close();
    if (m_handle)
        dlclose(m_handle);
}

void LoadedBundle::ThrowMissing(const char* i_name)
{
    throw HostError(std::string("the bundle has no entry \"") + i_name + "\"", -2802);
}

void* LoadedBundle::Lookup(const char* i_name) const
{
    if (!m_interface.lookup || !i_name)
        return nullptr;
    const std::lock_guard<std::mutex> hold(m_foundLock);
    const auto found = m_found.find(std::string_view(i_name));
    if (found != m_found.end())
        return found->second;
    void* entry = m_interface.lookup(i_name);
    // A null answer is kept too, so a missing entry is looked up in the bundle only once.
    m_found.emplace(i_name, entry);
    return entry;
}

} // namespace hostsim
