/*
 * Answers the bundle's lookups by name: the thunk turns the context back into its table, whose own
 * entries go before the chained lookups.
 */
#include "HostSim/ServiceTable.h"

namespace hostsim {

void ServiceTable::Add(const std::string& i_name, void* i_service)
{
    // A null is erased rather than stored, so the name falls through to the chained lookups.
    if (i_service)
        m_services[i_name] = i_service;
    else
        m_services.erase(i_name);
}

void* ServiceTable::Find(const char* i_name) const
{
    if (!i_name)
        return nullptr;
    const auto it = m_services.find(i_name);
    if (it != m_services.end())
        return it->second;
    for (const Lookup& lookup : m_chain)
        if (void* service = lookup(i_name))
            return service;
    return nullptr;
}

ZvHostInterface ServiceTable::Interface()
{
    return ZvHostInterface{ZV_HOST_INTERFACE_VERSION, this, &ServiceTable::LookupThunk};
}

void* ServiceTable::LookupThunk(void* i_context, const char* i_name)
{
    return static_cast<ServiceTable*>(i_context)->Find(i_name);
}

} // namespace hostsim
