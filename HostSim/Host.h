#pragma once
// The simulated workstation: loads the bundle, enumerates and searches its
// types, answers type queries, sets the group's sample rate, reads page
// tables and makes instances. Tests and the command-line host drive the bundle
// only through this.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostABI/GroupEntries.h"
#include "HostSim/CriticalSections.h"
#include "HostSim/Instance.h"
#include "HostSim/ServiceTable.h"
#include "HostSim/TypeInfo.h"

namespace hostsim {

class LoadedBundle;

// The bundle this build made (overridden by $ZOVUD_BUNDLE when set).
std::string DefaultBundlePath();

struct PageTable {
    int32_t status = 0;
    uint32_t count = 0;          // size + 1; 1: no table; 0: no resources
    std::vector<uint8_t> bytes;  // the table, without the terminating zero
};

class Host {
public:
    explicit Host(std::string i_bundlePath = DefaultBundlePath());
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Services offered to the bundle; add them before Load.
    ServiceTable& Services() { return *m_services; }
    // Offers the test product's types (also when $ZOVUD_TEST_TYPES is 1).
    // Before Load.
    void OfferTestTypes(bool i_offer);
    // Offers critical sections, and asks the bundle to wrap every call in its
    // group section when i_wrapCallbacks. Before Load; answers the sections'
    // record, which lives as long as the services.
    CriticalSections& UseCriticalSections(bool i_wrapCallbacks);
    // The host's tick count (sixtieths of a second), advanced by Idle.
    uint32_t Tick() const { return m_tick; }
    // Runs i_ticks idle ticks of the instance, advancing the host's tick
    // count by one each; throws HostError when the bundle fails one.
    void Idle(Instance& io_instance, int32_t i_ticks = 1);

    // Loads the bundle and enumerates its types; throws HostError.
    void Load();
    // The same with the bundle linked into this program.
    void LoadLinked(ZvNewPlugInFn i_open, ZvClosePlugInFn i_close);
    // Lets go of the bundle; it closes once no instance holds it.
    void Unload();
    bool IsLoaded() const { return bool(m_bundle); }
    const std::string& BundlePath() const { return m_bundlePath; }

    const std::vector<TypeInfo>& Types() const { return m_types; }
    const TypeInfo* FindType(uint32_t i_typeID) const;

    // Straight questions to the bundle; each answers the bundle's status.
    int32_t FindTypeIndexBySpec(const ZvTypeSpec& i_spec, int32_t* o_index) const;
    int32_t GetTypeSpec(int32_t i_index, ZvTypeSpec* o_spec) const;
    int32_t FillProductInfo(uint32_t i_typeID, ZvProductInfo* o_info) const;
    int32_t TypeRequest(uint32_t i_manufacturerID, uint32_t i_typeID, uint32_t i_selector, int32_t i_argument,
                        int32_t* o_answer) const;
    int32_t TypeGestaltRequest(uint32_t i_manufacturerID, uint32_t i_typeID, int32_t i_gestalt,
                               int32_t* o_answer) const;
    // A workstation always has a session rate: Load sets this one until the
    // caller sets another.
    static constexpr int32_t c_defaultSampleRate = 48000;
    int32_t SetSampleRate(int32_t i_rate) const;
    int32_t ResourceIDBase(uint32_t i_typeID, int16_t* o_base) const;
    PageTable ReadPageTable(uint32_t i_typeID) const;

    // A new instance of the type; throws HostError (with the bundle's code)
    // when the bundle cannot make one.
    std::unique_ptr<Instance> CreateInstance(uint32_t i_typeID) const;

    const LoadedBundle& Bundle() const;

private:
    void Adopt(std::shared_ptr<LoadedBundle> i_bundle);
    void Enumerate();
    TypeInfo Describe(int32_t i_index) const;

    std::string m_bundlePath;
    std::shared_ptr<ServiceTable> m_services;
    std::shared_ptr<LoadedBundle> m_bundle;
    std::vector<TypeInfo> m_types;
    std::shared_ptr<CriticalSections> m_sections;
    uint32_t m_tick = 0;
};

} // namespace hostsim
