#pragma once
// The simulated workstation's token server: takes the control tokens an
// instance posts (touch, user edit, release, current value), keeps the
// automation's record of them, and hands each instance its current-value
// tokens back on its idle ticks, as the workstation's automation engine does.
//
// User edits ('SETV') are not set at once: the workstation sets them through
// the instance's set-value entry on the instance's next idle tick (before the
// bundle's own idle runs), as a host would after its automation pass.
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "HostSim/ServiceTable.h"

namespace hostsim {

class Instance;

class TokenServer {
public:
    // One record as the automation saw it.
    struct Event {
        const void* process = nullptr;
        uint32_t kind = 0;      // 'CURV' or 'SETV'
        uint32_t selector = 0;  // 'CAVL', 'TUCH', 'RLSE'
        uint32_t controlID = 0;
        int32_t value = 0;
        std::vector<uint8_t> bytes;  // the record as posted
    };

    TokenServer() = default;
    ~TokenServer();
    TokenServer(const TokenServer&) = delete;
    TokenServer& operator=(const TokenServer&) = delete;

    // Offers the token services in the table (before the bundle loads); the
    // services are called with the table as their context.
    void Install(ServiceTable& io_services);

    // Every record posted, in order.
    std::vector<Event> Events() const;
    void ClearEvents();
    // Controls an instance holds touched now (touches minus releases > 0).
    int32_t TouchCount(const void* i_process, uint32_t i_controlID) const;
    // Status the dispatch answers (0: taken).
    void SetDispatchStatus(int16_t i_status) { m_status = i_status; }

    // The workstation's idle for one instance: its pending user edits are
    // set through the bundle, then the bundle's idle clients and the
    // instance's idle tick run (which takes the current-value tokens).
    // Answers the first failing status.
    int32_t Idle(Instance& io_instance, uint32_t i_tick);

    // Pending records for a process (user edits not yet set, current values
    // not yet taken).
    size_t PendingEdits(const void* i_process) const;
    size_t PendingDeliveries(const void* i_process) const;
    // Whether the process asked its window to follow its editor's size
    // since the last call (the window then asks the editor its rectangle).
    bool TakeWindowResize(const void* i_process);

private:
    static int16_t Dispatch(void* i_host, const void* i_process, const void* i_record, int32_t i_length);
    static int32_t Take(void* i_host, const void* i_process, void* o_record, int32_t i_capacity);
    static TokenServer* Bound(void* i_host);

    mutable std::mutex m_lock;
    void* m_context = nullptr;
    int16_t m_status = 0;
    std::vector<Event> m_events;
    std::map<const void*, std::deque<Event>> m_edits;
    std::map<const void*, std::deque<std::vector<uint8_t>>> m_deliveries;
    std::map<std::pair<const void*, uint32_t>, int32_t> m_touches;
    std::set<const void*> m_resizes;
};

} // namespace hostsim
