#pragma once
// A re-entrant host critical section guarding data shared between the host's
// render calls and its window and idle calls. Without the host's
// critical-section services it has no handle and Enter and Leave do nothing.
#include "HostLibrary/CHostCriticalSection.h"

class CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    bool HasHandle() const { return m_section.IsValid(); }
    // The same thread may enter again; each Enter is matched by one Leave.
    void Enter() { m_section.Enter(); }
    void Leave() { m_section.Leave(); }

private:
    CHostCriticalSection m_section;
};

// Holds a section for one scope.
class CCriticalSectionScope {
public:
    explicit CCriticalSectionScope(CCriticalSection& i_section) : m_section(i_section) { m_section.Enter(); }
    ~CCriticalSectionScope() { m_section.Leave(); }
    CCriticalSectionScope(const CCriticalSectionScope&) = delete;
    CCriticalSectionScope& operator=(const CCriticalSectionScope&) = delete;

private:
    CCriticalSection& m_section;
};
