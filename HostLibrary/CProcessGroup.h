#pragma once
// The library's process group: owns the plug-in types it publishes and the
// processes the host created through it, and keeps the group-wide value (the
// sample rate) that every process built afterwards takes.
#include <cstdint>
#include <memory>
#include <vector>

#include "HostLibrary/CProcessGroupInterface.h"

class CEffectType;
class CEffectProcess;
class CHostCriticalSection;

class CProcessGroup : public CProcessGroupInterface {
public:
    CProcessGroup();
    ~CProcessGroup() override;
    CProcessGroup(const CProcessGroup&) = delete;
    CProcessGroup& operator=(const CProcessGroup&) = delete;

    int32_t Initialize() override;
    int32_t CreateEffectTypes() override { return 0; }

    // Takes ownership of the type and appends it to the published list; a null
    // type answers -7401.
    virtual int32_t AddType(CEffectType* i_type);

    int32_t NumTypes() const { return int32_t(m_types.size()); }
    CEffectType* GetType(int32_t i_index) const;     // null out of range
    CEffectType* FindTypeByID(uint32_t i_typeID) const;  // null when absent
    int32_t IndexOfType(const CEffectType* i_type) const; // -1 when absent

    // Stores the value and hands it to every type; the first non-zero status
    // is the answer.
    virtual int32_t SetGroupValue(int32_t i_value);
    int32_t GroupValue() const { return m_groupValue; }

    // Library teardown steps, run by the bundle's exit entry before the group
    // is deleted.
    virtual void ReleaseTypeLists();
    virtual int32_t ReleaseTokenServer() { return 0; }

    // A named bundle entry of the products themselves (the library's own
    // tables are searched first); null when there is none.
    virtual void* LookupProductEntry(const char* /*i_name*/) const { return nullptr; }

    // Instances: made by the type's factory, given the type's channels and the
    // group's sample rate, initialised; the group deletes any the host leaves.
    // A type without a factory in this build throws -7157.
    CEffectProcess* CreateProcess(int32_t i_typeIndex);
    int32_t DestroyProcess(CEffectProcess* i_process);
    bool OwnsProcess(const CEffectProcess* i_process) const;
    int32_t NumProcesses() const { return int32_t(m_processes.size()); }
    // The live processes, in the order they were made.
    const std::vector<CEffectProcess*>& GetProcesses() const { return m_processes; }

    // The group's host critical section, made at initialisation when the host
    // offers critical sections; null otherwise.
    CHostCriticalSection* GetHostCriticalSection() const { return m_section.get(); }
    // The section every host call runs in: the group's, when the host asked
    // for its callbacks to be wrapped; null otherwise.
    CHostCriticalSection* GetCallSection() const { return m_wrapCallbacks ? m_section.get() : nullptr; }
    // Lets the host handle its pending events, with the group's section
    // released meanwhile.
    void YieldToHost();

protected:
    void StoreGroupValue(int32_t i_value) { m_groupValue = i_value; }
    bool m_initialized = false;

private:
    void DeleteProcesses();

    std::unique_ptr<CHostCriticalSection> m_section;
    bool m_wrapCallbacks = false;
    std::vector<std::unique_ptr<CEffectType>> m_types;
    std::vector<CEffectProcess*> m_processes;
    int32_t m_groupValue = 0;
};
