#pragma once
// A fake host whose desktop is the simulated one, installed for one test, and
// a temporary folder with the environment pointed at it.
#include "HostABI/HostInterface.h"
#include "HostSim/DesktopSim.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zovud::test {

// Installs a host offering the simulated desktop's services; uninstalls it
// when destroyed.
class DesktopHost {
public:
    DesktopHost();
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    hostsim::DesktopSim& Sim() { return *m_sim; }
    // A new simulated desktop, as after the host restarted.
    void Restart();
    // Services the host does not offer from now on.
    void Withhold(const std::string& i_name) { m_withheld.push_back(i_name); }
    // A service of the test's own in place of the simulated one.
    void Replace(const std::string& i_name, void* i_service) { m_replaced[i_name] = i_service; }

private:
    static void* Lookup(void* i_context, const char* i_name);
    std::optional<hostsim::DesktopSim> m_sim;
    std::vector<std::string> m_withheld;
    std::map<std::string, void*> m_replaced;
    ZvHostInterface m_host{};
};

// A fresh folder under the temporary folder, removed with its contents.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& i_name) const { return m_path + "/" + i_name; }

private:
    std::string m_path;
};

// Sets (or with nullopt unsets) an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* i_name, std::optional<std::string> i_value);
    ~ScopedEnv();

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace zovud::test
