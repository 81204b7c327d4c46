/*
 * Keeps one process-wide list of idle clients and calls them in order of installation. Installing,
 * removing and the tick all go through the same list, which holds plain pointers and does not own
 * the clients. The destructor removes a client's own entry.
 */
#include "HostLibrary/CFicIdleClient.h"

#include <algorithm>
#include <vector>

#include "HostLibrary/CDAEError.h"

namespace {

std::vector<CFicIdleClient*>& Clients()
{
    // Built on first use, so a client installed during static initialization already finds a
    // constructed list.
    static std::vector<CFicIdleClient*> s_clients;
    return s_clients;
}

bool Installed(const CFicIdleClient* i_client)
{
    const std::vector<CFicIdleClient*>& clients = Clients();
    return std::find(clients.begin(), clients.end(), i_client) != clients.end();
}

} // namespace

CFicIdleClient::~CFicIdleClient()
{
    FicUninstallIdleClient(this);
}

bool CFicIdleClient::IsIdleClientInstalled() const
{
    return Installed(this);
}

int32_t FicInstallIdleClient(CFicIdleClient* i_client)
{
    if (!i_client)
        return HostErr::kBadParam;
    if (!Installed(i_client))
        Clients().push_back(i_client);
    return 0;
}

int32_t FicUninstallIdleClient(CFicIdleClient* i_client)
{
    std::vector<CFicIdleClient*>& clients = Clients();
    // With no match, remove returns the end and nothing is erased.
    clients.erase(std::remove(clients.begin(), clients.end(), i_client), clients.end());
    return 0;
}

void RunIdleClients()
{
    // A copy, checked before each call: a callback may install or remove
    // clients (itself included) or destroy another one.
    const std::vector<CFicIdleClient*> clients = Clients();
    // If A's callback removes B, B is still in the copy but fails the check and is skipped.
    for (CFicIdleClient* client : clients)
        if (Installed(client))
            client->IdleClientCallback();
}

int32_t CountIdleClients()
{
    return int32_t(Clients().size());
}
