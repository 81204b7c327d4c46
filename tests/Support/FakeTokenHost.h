#pragma once
// A host for unit tests that offers the token server (or not): it records
// every token a process posts and hands queued records back on request.
// Installed for the lifetime of the object.
#include <cstdint>
#include <deque>
#include <vector>

#include "HostABI/HostInterface.h"

namespace testsupport {

class FakeTokenHost {
public:
    struct Posted {
        const void* process;
        std::vector<uint8_t> bytes;
    };

    // i_tokenServer false: a host without the dispatch entry.
    explicit FakeTokenHost(bool i_tokenServer = true);
    ~FakeTokenHost();
    FakeTokenHost(const FakeTokenHost&) = delete;
    FakeTokenHost& operator=(const FakeTokenHost&) = delete;

    std::vector<Posted> posted;
    // Records waiting to be taken by a process.
    std::deque<Posted> waiting;
    int16_t dispatchStatus = 0;

    // Queues every posted 'CURV' record back for its process (as a
    // workstation does for the values it just took).
    void EchoCurrentValues();

private:
    static void* Lookup(void* i_context, const char* i_name);
    static int16_t Dispatch(void* i_host, const void* i_process, const void* i_record, int32_t i_length);
    static int32_t Take(void* i_host, const void* i_process, void* o_record, int32_t i_capacity);

    bool m_tokenServer;
    ZvHostInterface m_interface{};
};

} // namespace testsupport
