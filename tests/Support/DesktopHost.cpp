/*
 * Installs a host interface whose lookups end at a simulated desktop, and provides a temporary
 * folder and a scoped environment variable that clean up in their destructors. Lookup receives the
 * DesktopHost as its context, so it sees later changes to the withheld and replaced services.
 */
#include "Support/DesktopHost.h"

#include "Platform/HostServices.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace zovud::test {

DesktopHost::DesktopHost()
{
    m_sim.emplace();
    m_host = ZvHostInterface{ZV_HOST_INTERFACE_VERSION, this, &DesktopHost::Lookup};
    m_sim->BindContext(this);
    SetHostInterface(&m_host);
}

DesktopHost::~DesktopHost() { SetHostInterface(nullptr); }

void DesktopHost::Restart()
{
    // The installed interface points at this object, not at the simulator, so it stays valid;
    // withheld and replaced services carry over.
    m_sim.reset();
    m_sim.emplace();
    m_sim->BindContext(this);
}

void* DesktopHost::Lookup(void* i_context, const char* i_name)
{
    auto* host = static_cast<DesktopHost*>(i_context);
    // Withholding wins over a replacement of the same name.
    if (std::find(host->m_withheld.begin(), host->m_withheld.end(), i_name) != host->m_withheld.end())
        return nullptr;
    if (auto replaced = host->m_replaced.find(i_name); replaced != host->m_replaced.end())
        return replaced->second;
    return host->m_sim->Lookup(i_name);
}

TempFolder::TempFolder()
{
    // mkdtemp writes the final name over the X's in place.
    std::string pattern = (std::filesystem::temp_directory_path() / "zovud-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot make a temporary folder";
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

ScopedEnv::ScopedEnv(const char* i_name, std::optional<std::string> i_value) : m_name(i_name)
{
    // Copied now, since setenv may invalidate getenv's pointer.
    if (const char* old = std::getenv(i_name))
        m_old = old;
    if (i_value)
        ::setenv(i_name, i_value->c_str(), 1);
    else
        ::unsetenv(i_name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

} // namespace zovud::test
