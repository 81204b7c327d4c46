#pragma once
// One plug-in instance the simulated host made. It keeps its bundle loaded and
// deletes itself through the bundle when destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HostABI/ProcessEntries.h"
#include "HostSim/TypeInfo.h"

namespace hostsim {

class LoadedBundle;

class Instance {
public:
    Instance(std::shared_ptr<LoadedBundle> i_bundle, ZvProcess* i_process, TypeInfo i_type);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    const TypeInfo& Type() const { return m_type; }
    int32_t NumInputs() const { return m_inputs; }
    int32_t NumOutputs() const { return m_outputs; }

    // One host-CPU block; answers the bundle's status.
    int32_t Render(const std::vector<const float*>& i_inputs, const std::vector<float*>& o_outputs,
                   int32_t i_frames);

    // One idle tick; answers the bundle's status.
    int32_t Idle(uint32_t i_tick);

    // The queries below throw HostError when the bundle fails them.
    // The sample rate the instance was built at.
    int32_t SampleRate() const;
    // Host controls: the count, the ID of a 1-based number ('NONE' for none)
    // and the IDs announced to the host, in order.
    int32_t CountControls() const;
    uint32_t ControlID(int32_t i_number) const;
    std::vector<uint32_t> AnnouncedControlIDs() const;
    // Makes host control i_number the master bypass; true when the instance
    // has a bypass control for it.
    bool SetMasterBypass(int32_t i_number);

    struct MeterInfo {
        std::string name;
        int32_t kind = 0;
        int32_t flag = 0;
    };
    int32_t CountMeters() const;
    MeterInfo Meter(int32_t i_index) const;
    // Current meter values (0..2147483647), one per meter.
    std::vector<int32_t> ReadMeters() const;
    // The clip bytes of the last meter read, one per meter, and the clip
    // indicator the host shows beside the meters.
    struct MeterClips {
        std::vector<char> clips;
        bool clipFlag = false;
    };
    MeterClips ReadMeterClips() const;
    // The host's clip clear.
    void ClearClip();
    // Connects (true) or disconnects a side-chain input; answers the status.
    int32_t SetSideChain(bool i_connected);

    ZvProcess* Handle() const { return m_process; }
    const LoadedBundle& Bundle() const { return *m_bundle; }

private:
    std::shared_ptr<LoadedBundle> m_bundle;
    ZvProcess* m_process;
    TypeInfo m_type;
    int32_t m_inputs = 0;
    int32_t m_outputs = 0;
    // The render entry, looked up by name at the first block only.
    ZvRenderProcessFn m_render = nullptr;
};

} // namespace hostsim
