/*
 * Installs a host interface whose lookup hands out static functions, which cast the host pointer
 * they receive back to this object. Dispatch appends copies to posted, and Take serves waiting,
 * which EchoCurrentValues fills from posted. The interface is a member, so it is uninstalled
 * before the object goes.
 */
#include "Support/FakeTokenHost.h"

#include <cstring>

#include "HostABI/TokenServices.h"
#include "Platform/HostServices.h"

namespace testsupport {

FakeTokenHost::FakeTokenHost(bool i_tokenServer) : m_tokenServer(i_tokenServer)
{
    m_interface = ZvHostInterface{ZV_HOST_INTERFACE_VERSION, this, &Lookup};
    zovud::SetHostInterface(&m_interface);
}

FakeTokenHost::~FakeTokenHost() { zovud::SetHostInterface(nullptr); }

void FakeTokenHost::EchoCurrentValues()
{
    // The tag sits at offset 4 as the bytes VRUC, CURV reversed; the size test keeps the compare
    // inside the record.
    for (const Posted& record : posted)
        if (record.bytes.size() >= 8 && std::memcmp(record.bytes.data() + 4, "VRUC", 4) == 0)
            waiting.push_back(record);
}

void* FakeTokenHost::Lookup(void* i_context, const char* i_name)
{
    auto* host = static_cast<FakeTokenHost*>(i_context);
    if (host->m_tokenServer && std::strcmp(i_name, ZV_SERVICE_DISPATCH_TOKEN) == 0)
        return reinterpret_cast<void*>(&Dispatch);
    if (std::strcmp(i_name, ZV_SERVICE_TAKE_TOKEN) == 0)
        return reinterpret_cast<void*>(&Take);
    return nullptr;
}

int16_t FakeTokenHost::Dispatch(void* i_host, const void* i_process, const void* i_record, int32_t i_length)
{
    auto* host = static_cast<FakeTokenHost*>(i_host);
    const auto* bytes = static_cast<const uint8_t*>(i_record);
    host->posted.push_back({i_process, std::vector<uint8_t>(bytes, bytes + i_length)});
    return host->dispatchStatus;
}

int32_t FakeTokenHost::Take(void* i_host, const void* i_process, void* o_record, int32_t i_capacity)
{
    auto* host = static_cast<FakeTokenHost*>(i_host);
    for (auto it = host->waiting.begin(); it != host->waiting.end(); ++it) {
        if (it->process != i_process)
            continue;
        // A record too big for the buffer stays queued, so a call with more room can still take
        // it.
        if (int32_t(it->bytes.size()) > i_capacity)
            return -1;
        std::memcpy(o_record, it->bytes.data(), it->bytes.size());
        // Read before erase, which invalidates the iterator.
        const int32_t length = int32_t(it->bytes.size());
        host->waiting.erase(it);
        return length;
    }
    return 0;
}

} // namespace testsupport
