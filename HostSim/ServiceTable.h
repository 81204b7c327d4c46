#pragma once
// The services the simulated host offers the bundle: a table from service name
// to function pointer, which other parts of the simulator fill, followed by
// chained lookups (a desktop simulator, say) asked in the order chained when
// the table has no entry.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HostABI/HostInterface.h"

namespace hostsim {

class ServiceTable {
public:
    using Lookup = std::function<void*(const char* i_name)>;

    ServiceTable() = default;
    ServiceTable(const ServiceTable&) = delete;
    ServiceTable& operator=(const ServiceTable&) = delete;

    // Adds or replaces a service; a null pointer removes it.
    void Add(const std::string& i_name, void* i_service);
    template <typename Fn>
    void AddFunction(const std::string& i_name, Fn* i_function)
    {
        Add(i_name, reinterpret_cast<void*>(i_function));
    }
    void Remove(const std::string& i_name) { m_services.erase(i_name); }
    void Chain(Lookup i_lookup) { m_chain.push_back(std::move(i_lookup)); }
    // Keeps an object that serves the table's services alive as long as the
    // table (and so as long as any loaded bundle uses it).
    void KeepAlive(std::shared_ptr<void> i_object) { m_keptAlive.push_back(std::move(i_object)); }

    void* Find(const char* i_name) const;

    // The interface handed to the bundle; its context is this table, which
    // must outlive the loaded bundle.
    ZvHostInterface Interface();

private:
    static void* LookupThunk(void* i_context, const char* i_name);

    std::map<std::string, void*> m_services;
    std::vector<Lookup> m_chain;
    std::vector<std::shared_ptr<void>> m_keptAlive;
};

} // namespace hostsim
