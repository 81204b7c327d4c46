// The library's idle clients: each installed client runs once a tick, in the
// order installed, and never after it is removed or destroyed.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

#include "HostLibrary/CFicIdleClient.h"

namespace {

struct Client : CFicIdleClient {
    explicit Client(std::vector<int>& io_log, int i_name) : log(io_log), name(i_name) {}
    void IdleClientCallback() override
    {
        log.push_back(name);
        if (action)
            action();
    }
    std::vector<int>& log;
    int name;
    std::function<void()> action;
};

TEST(CFicIdleClient, InstalledClientsRunOnceATickInOrder)
{
    std::vector<int> log;
    Client a(log, 1), b(log, 2);
    EXPECT_EQ(FicInstallIdleClient(&b), 0);
    EXPECT_EQ(FicInstallIdleClient(&a), 0);
    EXPECT_EQ(FicInstallIdleClient(&b), 0);  // still once
    EXPECT_EQ(CountIdleClients(), 2);
    RunIdleClients();
    RunIdleClients();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 2, 1}));
    EXPECT_EQ(FicUninstallIdleClient(&b), 0);
    EXPECT_EQ(FicUninstallIdleClient(&b), 0);
    RunIdleClients();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 2, 1, 1}));
    EXPECT_EQ(FicInstallIdleClient(nullptr), -7401);
    FicUninstallIdleClient(&a);
}

TEST(CFicIdleClient, AClientRemovedOrDestroyedDuringATickIsNotCalled)
{
    std::vector<int> log;
    auto first = std::make_unique<Client>(log, 1);
    auto doomed = std::make_unique<Client>(log, 2);
    Client late(log, 3);
    // The first client destroys the second and installs a third, which
    // waits for the next tick.
    first->action = [&] {
        doomed.reset();
        FicInstallIdleClient(&late);
    };
    FicInstallIdleClient(first.get());
    FicInstallIdleClient(doomed.get());
    RunIdleClients();
    EXPECT_EQ(log, (std::vector<int>{1}));
    first->action = nullptr;
    RunIdleClients();
    EXPECT_EQ(log, (std::vector<int>{1, 1, 3}));
    EXPECT_TRUE(late.IsIdleClientInstalled());
    first.reset();  // uninstalls itself
    EXPECT_EQ(CountIdleClients(), 1);
    FicUninstallIdleClient(&late);
    EXPECT_EQ(CountIdleClients(), 0);
}

} // namespace
