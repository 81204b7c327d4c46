#include "HostSim/Instance.h"

#include "HostSim/HostError.h"
#include "HostSim/LoadedBundle.h"

namespace hostsim {

Instance::Instance(std::shared_ptr<LoadedBundle> i_bundle, ZvProcess* i_process, TypeInfo i_type)
    : m_bundle(std::move(i_bundle)), m_process(i_process), m_type(std::move(i_type))
{
    const auto channels = m_bundle->Require<ZvGetProcessChannelsFn>(ZV_ENTRY_GET_PROCESS_CHANNELS);
    Check(channels(m_process, &m_inputs, &m_outputs), "instance channels");
}

Instance::~Instance()
{
    if (const auto destroy = m_bundle->Find<ZvDestroyProcessFn>(ZV_ENTRY_DESTROY_PROCESS))
        destroy(m_process);
}

int32_t Instance::Render(const std::vector<const float*>& i_inputs, const std::vector<float*>& o_outputs,
                         int32_t i_frames)
{
    const auto render = m_bundle->Require<ZvRenderProcessFn>(ZV_ENTRY_RENDER_PROCESS);
    return render(m_process, i_inputs.data(), int32_t(i_inputs.size()), o_outputs.data(),
                  int32_t(o_outputs.size()), i_frames);
}

} // namespace hostsim
