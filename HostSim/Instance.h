#pragma once
// One plug-in instance the simulated host made. It keeps its bundle loaded and
// deletes itself through the bundle when destroyed.
#include <cstdint>
#include <memory>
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

    ZvProcess* Handle() const { return m_process; }
    const LoadedBundle& Bundle() const { return *m_bundle; }

private:
    std::shared_ptr<LoadedBundle> m_bundle;
    ZvProcess* m_process;
    TypeInfo m_type;
    int32_t m_inputs = 0;
    int32_t m_outputs = 0;
};

} // namespace hostsim
