#pragma once
// One bundle loaded as a workstation loads it: dlopen of
// <bundle>/Contents/Linux/KelvoyZovud.so, NewMachOPlugIn with the host's
// services; on destruction CloseMachOPlugIn and dlclose. Instances share it,
// so the bundle stays loaded while any of them lives.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "HostABI/BundleEntry.h"
#include "HostSim/ServiceTable.h"

namespace hostsim {

class LoadedBundle {
public:
    // Throws HostError when the file cannot be loaded, lacks the entries, or
    // the bundle's entry fails.
    LoadedBundle(const std::string& i_bundlePath, std::shared_ptr<ServiceTable> i_services);
    // A bundle linked into this program (tests that reach into its objects):
    // its two entries are called directly.
    LoadedBundle(ZvNewPlugInFn i_open, ZvClosePlugInFn i_close, std::shared_ptr<ServiceTable> i_services);
    ~LoadedBundle();
    LoadedBundle(const LoadedBundle&) = delete;
    LoadedBundle& operator=(const LoadedBundle&) = delete;

    ZvGroup* Group() const { return m_interface.group; }

    // The named bundle entry as a typed function, or null.
    template <typename Fn>
    Fn Find(const char* i_name) const
    {
        return reinterpret_cast<Fn>(Lookup(i_name));
    }
    // As Find, but a missing entry throws HostError.
    template <typename Fn>
    Fn Require(const char* i_name) const
    {
        if (Fn entry = Find<Fn>(i_name))
            return entry;
        ThrowMissing(i_name);
    }

    // The bundle library's file inside a bundle folder.
    static std::string LibraryPath(const std::string& i_bundlePath);

private:
    [[noreturn]] static void ThrowMissing(const char* i_name);
    // The bundle's answer for a name, kept: the host asks for the same few
    // entries on every idle tick, and the bundle's lookup compares names.
    void* Lookup(const char* i_name) const;

    std::shared_ptr<ServiceTable> m_services;
    void* m_handle = nullptr;
    ZvClosePlugInFn m_close = nullptr;
    ZvBundleInterface m_interface{};
    mutable std::mutex m_foundLock;
    mutable std::map<std::string, void*, std::less<>> m_found;
};

} // namespace hostsim
