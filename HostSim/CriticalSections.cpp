/*
 * Offers the critical-section services as static callbacks that receive only a context, the
 * address of the service table. Install records the object under that address, and each callback
 * finds it again through Of, doing nothing for an unknown table. No section ever blocks: m_alive
 * and m_held track the state, and the counts record what the bundle did.
 */
#include "HostSim/CriticalSections.h"

#include <map>
#include <mutex>

#include "HostABI/CriticalSectionServices.h"
#include "HostSim/ServiceTable.h"

namespace hostsim {

namespace {
// Service calls carry the service table as their context; this finds the
// sections installed into it.
std::mutex g_lock;
std::map<void*, CriticalSections*>& Installed()
{
    static std::map<void*, CriticalSections*> installed;
    return installed;
}
} // namespace

CriticalSections::~CriticalSections()
{
    // Without Install no callback can reach this object, so it has no sections to free.
    if (!m_table)
        return;
    std::lock_guard<std::mutex> lock(g_lock);
    Installed().erase(m_table);
    for (void* section : m_alive)
        delete static_cast<char*>(section);
}

void CriticalSections::Install(ServiceTable& io_services, bool i_wrapCallbacks)
{
    m_wrap = i_wrapCallbacks;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // Installing into a second table drops the first one's entry; calls with the old context
        // then find nothing.
        if (m_table)
            Installed().erase(m_table);
        m_table = &io_services;
        Installed()[m_table] = this;
    }
    io_services.AddFunction(ZV_SERVICE_NEW_CRITICAL_SECTION, &New);
    io_services.AddFunction(ZV_SERVICE_DELETE_CRITICAL_SECTION, &Delete);
    io_services.AddFunction(ZV_SERVICE_ENTER_CRITICAL_SECTION, &Enter);
    io_services.AddFunction(ZV_SERVICE_LEAVE_CRITICAL_SECTION, &Leave);
    io_services.AddFunction(ZV_SERVICE_WRAP_CALLBACKS, &Wrap);
    io_services.AddFunction(ZV_SERVICE_HANDLE_PENDING_EVENTS, &Events);
}

CriticalSections* CriticalSections::Of(void* i_context)
{
    // The lock is released on return, before the callback goes on, so an event hook can call these
    // services again without deadlocking on g_lock.
    std::lock_guard<std::mutex> lock(g_lock);
    const auto it = Installed().find(i_context);
    return it != Installed().end() ? it->second : nullptr;
}

void* CriticalSections::New(void* i_context)
{
    CriticalSections* self = Of(i_context);
    if (!self)
        return nullptr;
    // One byte on the heap, allocated only for its distinct address, which serves as the handle.
    void* section = new char(0);
    self->m_alive.insert(section);
    ++self->m_counts.made;
    return section;
}

void CriticalSections::Delete(void* i_context, void* i_section)
{
    CriticalSections* self = Of(i_context);
    // Erasing first makes a second delete, or an unknown or null handle, a no-op.
    if (!self || self->m_alive.erase(i_section) == 0)
        return;
    self->m_held.erase(i_section);
    delete static_cast<char*>(i_section);
    ++self->m_counts.deleted;
}

void CriticalSections::Enter(void* i_context, void* i_section)
{
    CriticalSections* self = Of(i_context);
    if (!self || !self->m_alive.count(i_section))
        return;
    ++self->m_counts.enters;
    // m_held keeps no depth: two enters followed by two leaves count one re-entry and one stray
    // leave.
    if (!self->m_held.insert(i_section).second)
        ++self->m_counts.reentries;
}

void CriticalSections::Leave(void* i_context, void* i_section)
{
    CriticalSections* self = Of(i_context);
    if (!self || !self->m_alive.count(i_section))
        return;
    ++self->m_counts.leaves;
    if (self->m_held.erase(i_section) == 0)
        ++self->m_counts.strayLeaves;
}

int32_t CriticalSections::Wrap(void* i_context)
{
    CriticalSections* self = Of(i_context);
    return self && self->m_wrap ? 1 : 0;
}

void CriticalSections::Events(void* i_context)
{
    CriticalSections* self = Of(i_context);
    if (!self)
        return;
    ++self->m_counts.eventCycles;
    // Judged before the hook runs, so sections the hook itself enters or leaves do not alter this
    // cycle's count.
    if (!self->m_held.empty())
        ++self->m_counts.cyclesWhileHeld;
    if (self->m_eventHook)
        self->m_eventHook();
}

} // namespace hostsim
