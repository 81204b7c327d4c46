#pragma once
// The lock that guards the replacement sample sets against the render. The
// render holds it for a whole block; every edit of the sets takes it, so a
// render never sees a set half changed. Re-entrant: the thread that holds it
// may take it again, and it is free once every Enter has had its Leave.
//
// A real lock on every host, also one without critical-section services:
// the render and the window's edits run on different threads either way.
#include <mutex>

class CKbxSetsLock {
public:
    CKbxSetsLock() = default;
    CKbxSetsLock(const CKbxSetsLock&) = delete;
    CKbxSetsLock& operator=(const CKbxSetsLock&) = delete;

    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds the lock for one scope.
class CKbxSetsLockScope {
public:
    explicit CKbxSetsLockScope(CKbxSetsLock& i_lock) : m_lock(i_lock) { m_lock.Enter(); }
    ~CKbxSetsLockScope() { m_lock.Leave(); }
    CKbxSetsLockScope(const CKbxSetsLockScope&) = delete;
    CKbxSetsLockScope& operator=(const CKbxSetsLockScope&) = delete;

private:
    CKbxSetsLock& m_lock;
};
