#pragma once
// A critical section made by the host, taken re-entrantly: the thread that
// holds it may enter again and only its last leave releases the host's
// section. Without the host's critical-section services it does nothing.
#include <atomic>
#include <cstdint>
#include <thread>

class CHostCriticalSection {
public:
    CHostCriticalSection();
    ~CHostCriticalSection();
    CHostCriticalSection(const CHostCriticalSection&) = delete;
    CHostCriticalSection& operator=(const CHostCriticalSection&) = delete;

    bool IsValid() const { return m_section != nullptr; }
    void Enter();
    void Leave();
    // Levels held by the calling thread.
    int32_t Depth() const;

    // Releases every level the calling thread holds, lets the host run one
    // cycle of its event handling, then takes the same levels again. A thread
    // that holds nothing only lets the host run.
    void YieldToHost();

private:
    // The host's services, looked up once: the host interface stays the same
    // while the bundle is loaded.
    void* m_context = nullptr;
    void (*m_enter)(void*, void*) = nullptr;
    void (*m_leave)(void*, void*) = nullptr;
    void (*m_delete)(void*, void*) = nullptr;
    void (*m_events)(void*) = nullptr;
    void* m_section = nullptr;
    std::atomic<std::thread::id> m_owner{};
    int32_t m_depth = 0;
};

// Holds a section for one scope (nothing for a null section).
class CHostCriticalSectionScope {
public:
    explicit CHostCriticalSectionScope(CHostCriticalSection* i_section) : m_section(i_section)
    {
        if (m_section)
            m_section->Enter();
    }
    ~CHostCriticalSectionScope()
    {
        if (m_section)
            m_section->Leave();
    }
    CHostCriticalSectionScope(const CHostCriticalSectionScope&) = delete;
    CHostCriticalSectionScope& operator=(const CHostCriticalSectionScope&) = delete;

private:
    CHostCriticalSection* m_section;
};
