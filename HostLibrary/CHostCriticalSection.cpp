/*
 * Adds re-entrancy to a host-made section by tracking the owning thread and its depth. Only the
 * first Enter and the last Leave of a thread reach the host; the levels between just count.
 * YieldToHost builds on both to give up the section completely while host events run.
 */
#include "HostLibrary/CHostCriticalSection.h"

#include "HostABI/CriticalSectionServices.h"
#include "Platform/HostServices.h"

using zovud::FindHostService;

CHostCriticalSection::CHostCriticalSection() : m_context(zovud::HostContext())
{
    m_events = FindHostService<ZvHandlePendingEventsFn>(ZV_SERVICE_HANDLE_PENDING_EVENTS);
    // All four services or none: a section that could be entered but not
    // left (or deleted) would be worse than no section.
    const auto make = FindHostService<ZvNewCriticalSectionFn>(ZV_SERVICE_NEW_CRITICAL_SECTION);
    m_delete = FindHostService<ZvDeleteCriticalSectionFn>(ZV_SERVICE_DELETE_CRITICAL_SECTION);
    m_enter = FindHostService<ZvEnterCriticalSectionFn>(ZV_SERVICE_ENTER_CRITICAL_SECTION);
    m_leave = FindHostService<ZvLeaveCriticalSectionFn>(ZV_SERVICE_LEAVE_CRITICAL_SECTION);
    if (make && m_delete && m_enter && m_leave)
        m_section = make(m_context);
}

CHostCriticalSection::~CHostCriticalSection()
{
    if (m_section)
        m_delete(m_context, m_section);
}

void CHostCriticalSection::Enter()
{
    if (!m_section)
        return;
    const std::thread::id self = std::this_thread::get_id();
    // Only the calling thread can have stored its own id, so a match proves it already holds the
    // section and may touch m_depth without a lock.
    if (m_owner.load(std::memory_order_acquire) == self) {
        ++m_depth;
        return;
    }
    m_enter(m_context, m_section);
    m_owner.store(self, std::memory_order_release);
    m_depth = 1;
}

void CHostCriticalSection::Leave()
{
    // A Leave from a thread that does not own the section is ignored, leaving the owner's count
    // intact.
    if (!m_section || m_owner.load(std::memory_order_acquire) != std::this_thread::get_id())
        return;
    if (--m_depth > 0)
        return;
    // The owner is cleared while the section is still held; done after the release, it could
    // overwrite the id stored by the next thread to enter.
    m_owner.store(std::thread::id(), std::memory_order_release);
    m_leave(m_context, m_section);
}

int32_t CHostCriticalSection::Depth() const
{
    return m_owner.load(std::memory_order_acquire) == std::this_thread::get_id() ? m_depth : 0;
}

void CHostCriticalSection::YieldToHost()
{
    const int32_t held = Depth();
    if (held > 0) {
        // Cutting the depth to 1 lets a single Leave release everything: with 3 levels held, the
        // depth goes 3, 1, 0, and after the events Enter gives 1 and the saved 3 is put back.
        m_depth = 1;
        Leave();
    }
    if (m_events)
        m_events(m_context);
    if (held > 0) {
        Enter();
        m_depth = held;
    }
}
