#pragma once
// The simulated host's critical sections and event cycle. Installed into a
// service table, it offers the bundle the critical-section services, tells
// it whether to wrap every call in its group section, and runs a hook for
// each of the bundle's "let the host handle its events" calls. Sections here
// are not re-entrant, as a workstation's are not: entering one already held
// is counted as a fault instead of deadlocking, so tests can check that the
// bundle nests its own calls properly.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace hostsim {

class ServiceTable;

class CriticalSections {
public:
    struct Counts {
        int32_t made = 0;
        int32_t deleted = 0;
        int32_t enters = 0;
        int32_t leaves = 0;
        int32_t reentries = 0;      // an enter of a section already held
        int32_t strayLeaves = 0;    // a leave of a section not held
        int32_t eventCycles = 0;
        int32_t cyclesWhileHeld = 0; // event cycles run while a section was held
    };

    CriticalSections() = default;
    CriticalSections(const CriticalSections&) = delete;
    CriticalSections& operator=(const CriticalSections&) = delete;

    ~CriticalSections();

    // Adds the services to the table (whose address the bundle hands back as
    // the services' context). This object must outlive the bundle's use of
    // the table; one object per table.
    void Install(ServiceTable& io_services, bool i_wrapCallbacks);

    const Counts& GetCounts() const { return m_counts; }
    // Sections currently held / currently alive.
    int32_t Held() const { return int32_t(m_held.size()); }
    int32_t Alive() const { return int32_t(m_alive.size()); }
    // Runs inside every event cycle the bundle asks for.
    void SetEventHook(std::function<void()> i_hook) { m_eventHook = std::move(i_hook); }

private:
    // The object installed into the table the context names, or null.
    static CriticalSections* Of(void* i_context);
    static void* New(void* i_context);
    static void Delete(void* i_context, void* i_section);
    static void Enter(void* i_context, void* i_section);
    static void Leave(void* i_context, void* i_section);
    static int32_t Wrap(void* i_context);
    static void Events(void* i_context);

    ServiceTable* m_table = nullptr;
    Counts m_counts;
    bool m_wrap = false;
    std::set<void*> m_alive;
    std::set<void*> m_held;
    std::function<void()> m_eventHook;
};

} // namespace hostsim
