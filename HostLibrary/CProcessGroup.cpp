/*
 * Runs the life of a plug-in library's types and processes. Initialize sets up the host critical
 * section and then has the types created; AddType fills the list from which CreateProcess takes a
 * factory. Each process is given its type's data, the group value and the group before it is
 * initialised, and it joins the list only once that succeeds. Processes are deleted before the
 * types they may refer to.
 */
#include "HostLibrary/CProcessGroup.h"

#include <algorithm>

#include "HostLibrary/CDAEError.h"
#include "HostLibrary/CEffectProcess.h"
#include "HostLibrary/CEffectType.h"
#include "HostLibrary/CHostCriticalSection.h"
#include "HostLibrary/SampleRate.h"
#include "HostABI/CriticalSectionServices.h"
#include "Platform/HostServices.h"

CProcessGroup::CProcessGroup() = default;

CProcessGroup::~CProcessGroup()
{
    DeleteProcesses();
    m_types.clear();
    // The section goes last, so it still exists while the destructors of the processes and types
    // run.
    m_section.reset();
}

int32_t CProcessGroup::Initialize()
{
    if (m_initialized)
        return 0;
    // Set before the work is done, so a later call answers 0 without trying again, even if
    // creating the types failed.
    m_initialized = true;
    auto section = std::make_unique<CHostCriticalSection>();
    // The host is asked about wrapping only once a valid section is kept, so m_wrapCallbacks is
    // not set here without one.
    if (section->IsValid()) {
        m_section = std::move(section);
        const auto wrap = zovud::FindHostService<ZvWrapCallbacksFn>(ZV_SERVICE_WRAP_CALLBACKS);
        m_wrapCallbacks = wrap && wrap(zovud::HostContext()) == 1;
    }
    return CreateEffectTypes();
}

void CProcessGroup::YieldToHost()
{
    if (m_section) {
        m_section->YieldToHost();
        return;
    }
    if (const auto events = zovud::FindHostService<ZvHandlePendingEventsFn>(ZV_SERVICE_HANDLE_PENDING_EVENTS))
        events(zovud::HostContext());
}

int32_t CProcessGroup::AddType(CEffectType* i_type)
{
    if (!i_type)
        return HostErr::kBadParam;
    // Owned before the list grows, so the type is deleted if push_back throws.
    std::unique_ptr<CEffectType> owned(i_type);
    m_types.push_back(std::move(owned));
    return 0;
}

CEffectType* CProcessGroup::GetType(int32_t i_index) const
{
    if (i_index < 0 || i_index >= NumTypes())
        return nullptr;
    return m_types[size_t(i_index)].get();
}

CEffectType* CProcessGroup::FindTypeByID(uint32_t i_typeID) const
{
    for (const auto& type : m_types)
        if (type->TypeID() == i_typeID)
            return type.get();
    return nullptr;
}

int32_t CProcessGroup::IndexOfType(const CEffectType* i_type) const
{
    for (size_t i = 0; i < m_types.size(); ++i)
        if (m_types[i].get() == i_type)
            return int32_t(i);
    return -1;
}

int32_t CProcessGroup::SetGroupValue(int32_t i_value)
{
    m_groupValue = i_value;
    int32_t status = 0;
    // Every type gets the value even after one has failed. Results of 0, -5 and -7 answer -5.
    for (const auto& type : m_types) {
        const int32_t result = type->SetGroupValue(i_value);
        if (status == 0)
            status = result;
    }
    return status;
}

void CProcessGroup::ReleaseTypeLists()
{
    // Processes may still refer to their types; they go first.
    DeleteProcesses();
    m_types.clear();
}

CEffectProcess* CProcessGroup::CreateProcess(int32_t i_typeIndex)
{
    const CEffectType* type = GetType(i_typeIndex);
    if (!type)
        throw CDAEError(HostErr::kSpecNotFound);
    const ProcessFactoryFn factory = type->GetProcessFactory();
    if (!factory)
        throw CDAEError(HostErr::kUnsupported);
    RequireAcceptedSampleRate(m_groupValue);
    // Room is made before the process exists, so that adding it at the end need not allocate, and
    // a failed allocation cannot strand a finished process.
    m_processes.reserve(m_processes.size() + 1);
    std::unique_ptr<CEffectProcess> process(factory());
    if (!process)
        throw CDAEError(HostErr::kBadParam);
    process->SetUpFromType(*type, m_groupValue);
    process->SetGroup(this);
    // Until release() below, the unique_ptr owns the process, so a failing status deletes it
    // before it was ever listed.
    const int32_t status = process->InitializeEffect();
    if (status != 0)
        throw CDAEError(status);
    m_processes.push_back(process.get());
    return process.release();
}

int32_t CProcessGroup::DestroyProcess(CEffectProcess* i_process)
{
    const auto it = std::find(m_processes.begin(), m_processes.end(), i_process);
    if (it == m_processes.end())
        return HostErr::kBadParam;
    // Taken off the list before deletion, so OwnsProcess already answers false while the
    // destructor runs.
    m_processes.erase(it);
    delete i_process;
    return 0;
}

bool CProcessGroup::OwnsProcess(const CEffectProcess* i_process) const
{
    return std::find(m_processes.begin(), m_processes.end(), i_process) != m_processes.end();
}

void CProcessGroup::DeleteProcesses()
{
    // Newest first, each taken off the list before it is deleted. The list is read afresh every
    // round, so a destructor that destroys another process of the group does not upset the loop.
    while (!m_processes.empty()) {
        CEffectProcess* process = m_processes.back();
        m_processes.pop_back();
        delete process;
    }
}
