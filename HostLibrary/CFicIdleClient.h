#pragma once
// An idle client: an object the library calls on every idle tick of the
// host, apart from any process's own idle, once it is installed. A client
// uninstalls itself when it is destroyed, so the library never calls one
// that is gone.
#include <cstdint>

class CFicIdleClient {
public:
    CFicIdleClient() = default;
    CFicIdleClient(const CFicIdleClient&) = delete;
    CFicIdleClient& operator=(const CFicIdleClient&) = delete;
    virtual ~CFicIdleClient();

    // The client's work of a tick; the library's own does nothing.
    virtual void IdleClientCallback() {}

    bool IsIdleClientInstalled() const;
};

// Installs the client (installing it again keeps one entry); answers 0, or
// -7401 for a null client.
int32_t FicInstallIdleClient(CFicIdleClient* i_client);
// Removes it; a client that is not installed answers 0 as well.
int32_t FicUninstallIdleClient(CFicIdleClient* i_client);

// The library's side: calls every installed client once, in the order
// installed. A client installed during the walk waits for the next tick; one
// removed during it is not called.
void RunIdleClients();
int32_t CountIdleClients();
