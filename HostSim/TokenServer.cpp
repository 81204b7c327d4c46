/*
 * Receives the records instances post through the service table and sorts them into a log, touch
 * counts, resize requests and two queues per process. The service functions are static and get
 * only the table's address, so a global registry, under its own lock, leads from that address to
 * the server. Current values wait in one queue until Take hands them back; user edits wait in the
 * other until Idle sets them. One mutex per server guards all these collections, and Idle lets go
 * of it before it calls into the bundle.
 */
#include "HostSim/TokenServer.h"

#include <cstring>

#include "HostABI/ControlEntries.h"
#include "HostABI/FourCC.h"
#include "HostABI/TokenServices.h"
#include "HostSim/IdleClients.h"
#include "HostSim/Instance.h"
#include "HostSim/InstanceControls.h"
#include "HostSim/LoadedBundle.h"

namespace hostsim {

namespace {

constexpr uint32_t c_current = zovud::FourCC("CURV");
constexpr uint32_t c_edit = zovud::FourCC("SETV");
constexpr uint32_t c_value = zovud::FourCC("CAVL");
constexpr uint32_t c_touch = zovud::FourCC("TUCH");
constexpr uint32_t c_release = zovud::FourCC("RLSE");
constexpr uint32_t c_windowResize = zovud::FourCC("WNRS");
// The value is the last field read: four bytes from offset 38 end at 42.
constexpr int32_t c_recordSize = 42;

std::mutex& RegistryLock()
{
    static std::mutex s_lock;
    return s_lock;
}
std::map<void*, TokenServer*>& Registry()
{
    static std::map<void*, TokenServer*> s_servers;
    return s_servers;
}

uint32_t Word(const uint8_t* i_at)
{
    return uint32_t(i_at[0]) | (uint32_t(i_at[1]) << 8) | (uint32_t(i_at[2]) << 16) | (uint32_t(i_at[3]) << 24);
}

} // namespace

// Erases the entry only if it still points here, as a later server installed on the same table
// replaces it.
TokenServer::~TokenServer()
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    auto it = Registry().find(m_context);
    if (it != Registry().end() && it->second == this)
        Registry().erase(it);
}

void TokenServer::Install(ServiceTable& io_services)
{
    {
        // Registered before the functions are offered, so a call through the table finds its
        // server. The table's address is the key, so the table must not move.
        std::lock_guard<std::mutex> guard(RegistryLock());
        m_context = &io_services;
        Registry()[m_context] = this;
    }
    io_services.AddFunction(ZV_SERVICE_DISPATCH_TOKEN, &Dispatch);
    io_services.AddFunction(ZV_SERVICE_TAKE_TOKEN, &Take);
}

TokenServer* TokenServer::Bound(void* i_host)
{
    std::lock_guard<std::mutex> guard(RegistryLock());
    const auto it = Registry().find(i_host);
    return it == Registry().end() ? nullptr : it->second;
}

// Answers -1 with nothing recorded when no server is bound, the record is null or its length is
// outside 0 to 4096. Otherwise the record is kept, whatever m_status then answers.
int16_t TokenServer::Dispatch(void* i_host, const void* i_process, const void* i_record, int32_t i_length)
{
    TokenServer* server = Bound(i_host);
    if (!server)
        return -1;
    if (!i_record || i_length < 0 || i_length > 4096)
        return -1;
    const auto* bytes = static_cast<const uint8_t*>(i_record);
    Event event;
    event.process = i_process;
    event.bytes.assign(bytes, bytes + i_length);
    // A shorter record is still logged, with its bytes and process but its other fields at zero.
    const bool control = i_length >= c_recordSize;
    if (control) {
        event.controlID = Word(bytes);
        event.kind = Word(bytes + 4);
        event.selector = Word(bytes + 8);
        event.value = int32_t(Word(bytes + 38));
    }
    // An editor's request that its window follow its new size: shorter
    // than a control record, an edit record with the resize selector.
    const bool resize = i_length >= 12 && Word(bytes + 4) == c_edit && Word(bytes + 8) == c_windowResize;
    std::lock_guard<std::mutex> guard(server->m_lock);
    server->m_events.push_back(event);
    if (resize)
        server->m_resizes.insert(i_process);
    // Queued as raw bytes, so Take gives back exactly what was posted.
    if (control && event.kind == c_current && event.selector == c_value)
        server->m_deliveries[i_process].push_back(event.bytes);
    if (control && event.kind == c_edit) {
        const auto key = std::make_pair(i_process, event.controlID);
        // Touches nest: two touches and one release leave 1. A release without a touch leaves 0,
        // never a negative count.
        if (event.selector == c_touch)
            ++server->m_touches[key];
        else if (event.selector == c_release && server->m_touches[key] > 0)
            --server->m_touches[key];
        else if (event.selector == c_value)
            server->m_edits[i_process].push_back(event);
    }
    return server->m_status;
}

// Answers the length taken, 0 when nothing waits, or -1 when the buffer is null or too small.
// After -1 the record stays at the front for another try.
int32_t TokenServer::Take(void* i_host, const void* i_process, void* o_record, int32_t i_capacity)
{
    TokenServer* server = Bound(i_host);
    if (!server)
        return 0;
    std::lock_guard<std::mutex> guard(server->m_lock);
    auto it = server->m_deliveries.find(i_process);
    if (it == server->m_deliveries.end() || it->second.empty())
        return 0;
    const std::vector<uint8_t>& record = it->second.front();
    if (!o_record || int32_t(record.size()) > i_capacity)
        return -1;
    std::memcpy(o_record, record.data(), record.size());
    // Read before pop_front, which destroys the record this refers to.
    const int32_t length = int32_t(record.size());
    it->second.pop_front();
    return length;
}

std::vector<TokenServer::Event> TokenServer::Events() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events;
}

// Empties the log alone; queued edits, deliveries and touch counts stay.
void TokenServer::ClearEvents()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.clear();
}

int32_t TokenServer::TouchCount(const void* i_process, uint32_t i_controlID) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_touches.find(std::make_pair(i_process, i_controlID));
    return it == m_touches.end() ? 0 : it->second;
}

size_t TokenServer::PendingEdits(const void* i_process) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_edits.find(i_process);
    return it == m_edits.end() ? 0 : it->second.size();
}

bool TokenServer::TakeWindowResize(const void* i_process)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_resizes.erase(i_process) > 0;
}

size_t TokenServer::PendingDeliveries(const void* i_process) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_deliveries.find(i_process);
    return it == m_deliveries.end() ? 0 : it->second.size();
}

int32_t TokenServer::Idle(Instance& io_instance, uint32_t i_tick)
{
    const void* process = io_instance.Handle();
    std::deque<Event> edits;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Takes the edits out under the lock and sets them without it: an instance that posts a
        // token while a value is set enters Dispatch, which needs the same mutex. Edits posted
        // meanwhile wait for the next tick.
        edits.swap(m_edits[process]);
    }
    int32_t result = 0;
    InstanceControls controls(io_instance);
    for (const Event& edit : edits) {
        const int32_t number = controls.FindByID(edit.controlID);
        // An edit for a control the instance does not have is dropped without an error.
        if (number == 0)
            continue;
        const int32_t status = controls.SetValue(number, edit.value);
        // Keeps the first failure but goes on, so one refused edit stops neither the later ones
        // nor the idle calls.
        if (result == 0)
            result = status;
    }
    const int32_t clients = RunIdleClients(io_instance.Bundle(), i_tick);
    if (result == 0)
        result = clients;
    const int32_t status = io_instance.Idle(i_tick);
    return result != 0 ? result : status;
}

} // namespace hostsim
